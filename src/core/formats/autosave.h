#pragma once

// Nothing lost on a crash: after every change to the stored curves the comparison is written
// to the per-user state folder, and a marker holding the program's process number says that a
// run is going on. A clean end removes both; a marker left behind by a process that is gone
// says that the last run ended uncleanly, and its autosave is what it had.
//
// The state folder holds:
//   running          the process number of the run that uses the folder, as decimal text
//   comparison.json  the autosave: a comparison file (comparison_file.h)
//
// Writing is meant to run beside the user-interface thread: the window takes a copy of the
// comparison (a Comparison value; its cost is the Snapshot benchmark of
// bench/comparison_bench.cpp) and hands it to writeAutosave on another thread; only one write
// at a time should be under way, the newest copy winning. Each write replaces the file all or
// nothing.

#include <filesystem>
#include <functional>
#include <optional>

#include "core/formats/comparison_file.h"

namespace kav {

// The per-user state folder under the XDG rules: $XDG_STATE_HOME/kavplm when XDG_STATE_HOME
// is an absolute path, else $HOME/.local/state/kavplm. Null pointers stand for unset
// variables. Throws kav::Error when neither gives an absolute path.
std::filesystem::path userStateFolder(const char* xdgStateHome, const char* home);

// The files in the state folder.
std::filesystem::path autosaveFile(const std::filesystem::path& stateFolder);
std::filesystem::path runMarkerFile(const std::filesystem::path& stateFolder);

// Whether the process `pid` is a run of this program still going on.
using RunAlive = std::function<bool(int pid)>;

// True when `pid` is a live process running the same program file as this process.
bool isRunOfThisProgram(int pid);

struct RunStart {
    // The last run left its marker behind and its process is gone: it crashed or was killed.
    bool lastRunEndedUncleanly = false;
    // The autosave that run left, when there is one: the comparison to offer back.
    std::optional<std::filesystem::path> leftAutosave;
    // Another run of the program uses the folder now; this run must not autosave there (its
    // marker is left alone).
    bool otherRunActive = false;
};

// Starts a run with the process number `pid`: makes the state folder, reads the marker left
// there, and (unless another run is active) writes its own. Throws kav::Error naming the
// folder or file when the folder cannot be made or the marker not written.
RunStart startRun(const std::filesystem::path& stateFolder, int pid,
                  const RunAlive& alive = isRunOfThisProgram);

// Writes the autosave all or nothing (writeComparisonFile). Safe to call on any thread with a
// comparison no other thread changes. Throws kav::Error naming the file.
void writeAutosave(const std::filesystem::path& stateFolder, const Comparison& snapshot);

// Removes the autosave (after the engineer declined to restore it, say). Nothing when absent.
void discardAutosave(const std::filesystem::path& stateFolder);

// The clean end of the run `pid`: removes the autosave, then the marker, when the marker is
// this run's; a folder that another run has taken over is left alone.
void endRunCleanly(const std::filesystem::path& stateFolder, int pid);

}  // namespace kav
