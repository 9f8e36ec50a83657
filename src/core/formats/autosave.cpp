/*
 * Keeps a run marker and an autosaved comparison in a per-user state folder, so that a start can
 * tell how the run before it ended. startRun reads the marker left there before it writes its own,
 * and endRunCleanly removes the autosave and the marker. A marker found at the start therefore
 * belongs to a run that is still alive or to one that never finished endRunCleanly.
 */
#include "core/formats/autosave.h"

#include <signal.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "core/error.h"
#include "core/file_bytes.h"
#include "core/numeric.h"
#include "core/whole_file.h"

namespace kav {

namespace fs = std::filesystem;

namespace {

// The process number a marker holds; none when the marker is damaged (a crash while the
// system wrote it cannot leave one, but a hand may).
std::optional<int> markerPid(const fs::path& marker) {
    std::string text;
    try {
        text = readFileBytes(marker);
    } catch (const Error&) {
        return std::nullopt;
    }
    const std::optional<double> pid = parseNumber(text);
    // The range is tested before the conversion to int, which is undefined for values an int
    // cannot hold. A fraction such as 12.5 fails the last test against 12.
    if (!pid || *pid < 1 || *pid > 4194304 || *pid != double(int(*pid))) {
        return std::nullopt;
    }
    return int(*pid);
}

void writeMarker(const fs::path& marker, int pid) {
    try {
        replaceFileWithBytes(marker, std::to_string(pid) + "\n", "The run marker");
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + " Crash recovery is off for this run.");
    }
}

void removeFile(const fs::path& file) {
    // A file that is already gone sets no error, so removing it twice is harmless.
    std::error_code e;
    fs::remove(file, e);
    if (e) {
        throw Error("The file " + file.string() + " could not be removed: " + e.message() + ".");
    }
}

}  // namespace

fs::path userStateFolder(const char* xdgStateHome, const char* home) {
    // A relative XDG_STATE_HOME is invalid under the XDG rules and is ignored.
    if (xdgStateHome != nullptr && fs::path(xdgStateHome).is_absolute()) {
        return fs::path(xdgStateHome) / "kavplm";
    }
    if (home != nullptr && fs::path(home).is_absolute()) {
        return fs::path(home) / ".local" / "state" / "kavplm";
    }
    throw Error(
        "The per-user state folder cannot be found: neither XDG_STATE_HOME nor HOME is set to "
        "an absolute path.");
}

fs::path autosaveFile(const fs::path& stateFolder) {
    return stateFolder / "comparison.json";
}

fs::path runMarkerFile(const fs::path& stateFolder) {
    return stateFolder / "running";
}

bool isRunOfThisProgram(int pid) {
    // Signal 0 delivers nothing and only tests that the process exists; EPERM means it does but
    // belongs to another user. Numbers below 1 would address process groups.
    if (pid < 1 || (::kill(pid, 0) != 0 && errno != EPERM)) {
        return false;
    }
    std::error_code e1;
    std::error_code e2;
    const fs::path theirs = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", e1);
    const fs::path ours = fs::read_symlink("/proc/self/exe", e2);
    return !e1 && !e2 && theirs == ours;
}

RunStart startRun(const fs::path& stateFolder, int pid, const RunAlive& alive) {
    std::error_code e;
    fs::create_directories(stateFolder, e);
    if (e) {
        throw Error("The state folder " + stateFolder.string() +
                    " could not be made: " + e.message() + ". Crash recovery is off for this run.");
    }
    RunStart start;
    const fs::path marker = runMarkerFile(stateFolder);
    if (fs::exists(fs::symlink_status(marker, e))) {
        // A process number like ours belongs to an earlier run: this one has not marked yet.
        const std::optional<int> last = markerPid(marker);
        // A live other run keeps its marker, as this returns before writing. A damaged marker, our
        // own number or a dead process counts as an unclean end.
        if (last && *last != pid && alive(*last)) {
            start.otherRunActive = true;
            return start;
        }
        start.lastRunEndedUncleanly = true;
        if (fs::is_regular_file(autosaveFile(stateFolder), e)) {
            start.leftAutosave = autosaveFile(stateFolder);
        }
    }
    writeMarker(marker, pid);
    return start;
}

void writeAutosave(const fs::path& stateFolder, const Comparison& snapshot) {
    writeComparisonFile(autosaveFile(stateFolder), snapshot);
}

void discardAutosave(const fs::path& stateFolder) {
    removeFile(autosaveFile(stateFolder));
}

void endRunCleanly(const fs::path& stateFolder, int pid) {
    const fs::path marker = runMarkerFile(stateFolder);
    // An unreadable marker holds no number and so differs from pid too. A run that found another
    // one active thus leaves that run's files alone.
    if (markerPid(marker) != pid) {
        return;
    }
    // The marker goes last: if removing the autosave throws, the next start still sees an unclean
    // end.
    removeFile(autosaveFile(stateFolder));
    removeFile(marker);
}

}  // namespace kav
