/*
 * Settles which folder the program works in and whether it can start there. parseStartOptions
 * turns the arguments into a choice of folder, userWorkingFolder and installedSampleFolder work
 * out paths, copyMissingFiles fills a folder from the sample, and checkWorkingFolder throws with
 * advice when a folder cannot be used. Each copy is written under a temporary name beside its
 * target and gets its final name from placeNewFile only once it is complete. The names in
 * startUpFiles decide what counts as a working folder.
 */
#include "core/formats/working_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "core/error.h"
#include "core/message_text.h"
#include "core/synthesis/setup_controls.h"
#include "core/synthesis/valving_data.h"

namespace kav {

namespace fs = std::filesystem;

// parseStartOptions takes these options and also -h; a change to one needs the same change to the
// other.
const char* const startUsage =
    "Usage: kavplm [--workdir DIR | --user-workdir]\n"
    "  (no option)     run in the current folder, which must be a working folder\n"
    "  --workdir DIR   run in the working folder DIR\n"
    "  --user-workdir  run in the per-user working folder ($XDG_DATA_HOME/kavplm, by default\n"
    "                  ~/.local/share/kavplm), made from the installed sample on first start;\n"
    "                  files already there are kept\n"
    "  --help          print this text\n";

namespace {

// Current doubles as "nothing chosen yet", so a second folder option throws, even when it repeats
// the first.
void setFolder(StartOptions& options, StartOptions::Folder folder, const std::string& option) {
    if (options.folder != StartOptions::Folder::Current) {
        throw Error("Give only one of --workdir and --user-workdir (" + option +
                    " came after another).");
    }
    options.folder = folder;
}

[[noreturn]] void failOn(const std::string& what, const fs::path& path, const std::error_code& e) {
    throw Error(what + " " + shownPath(path) + ": " + e.message() + ".");
}

// A new, empty, private file beside `target` for its copy.
fs::path temporaryBeside(const fs::path& target) {
    // For "lht.mat" the pattern is ".lht.mat.XXXXXX"; mkstemp overwrites the X's in `name` itself,
    // which therefore has to be a writable string. Being in the target's own folder keeps both
    // names on one file system, as a hard link or a rename needs.
    std::string leaf = ".";
    leaf += target.filename().native();
    leaf += ".XXXXXX";
    std::string name = (target.parent_path() / leaf).native();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        failOn("Cannot create a file in", target.parent_path(),
               std::error_code(errno, std::generic_category()));
    }
    ::close(fd);
    // The empty file stays on disk under this name, and the caller has to put it in place or
    // remove it.
    return name;
}

void copyOneFile(const fs::path& from, const fs::path& to) {
    std::error_code e;
    fs::create_directories(to.parent_path(), e);
    if (e) {
        failOn("Cannot create the folder", to.parent_path(), e);
    }
    const fs::path temporary = temporaryBeside(to);
    // mkstemp has already created the temporary file, so without overwrite_existing the copy would
    // fail.
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, e);
    if (!e) {
        // The copy can take over the permissions of its source, and an installed sample may be
        // read-only; the owner needs to read and write the working copy.
        fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add, e);
    }
    // Catches a failure of either step above. The clean-up has its own error code so that `e`
    // still holds the reason for the message.
    if (e) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        failOn("Cannot copy " + shownPath(from) + " to", to, e);
    }
    // A copy that another program put in place meanwhile is as good as this one.
    placeNewFile(temporary, to);
}

// What is wrong with a file that start-up reads, or nothing.
std::string problemOf(const fs::path& file) {
    std::error_code e;
    const fs::file_status status = fs::status(file, e);
    // A file that is not there is no problem here; startUpFileProblems lists it as missing before
    // it asks.
    if (!fs::exists(status)) {
        return "";
    }
    if (fs::is_directory(status)) {
        return "is a folder, not a file";
    }
    if (!fs::is_regular_file(status)) {
        return "is not a regular file";
    }
    // The errno of access is read at once, before another call can change it.
    if (::access(file.c_str(), R_OK) != 0) {
        return "cannot be read (" + std::error_code(errno, std::generic_category()).message() + ")";
    }
    return "";
}

// "a, b, c".
std::string listed(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        out += (out.empty() ? "" : ", ") + item;
    }
    return out;
}

// The start-up files that the folder lacks, and those that are there but unusable, as
// sentences of the message.
std::string startUpFileProblems(const fs::path& folder) {
    // The result reads, for instance, "it lacks lht.mat, rht.mat. Its plotfigure.mat is a folder,
    // not a file." An empty result means that all start-up files can be used, and
    // checkWorkingFolder relies on that.
    std::vector<std::string> missing;
    std::vector<std::string> unusable;
    for (const std::string& name : startUpFiles()) {
        std::error_code e;
        if (!fs::exists(fs::status(folder / name, e))) {
            missing.push_back(name);
        } else if (std::string problem = problemOf(folder / name); !problem.empty()) {
            unusable.push_back(name + " " + problem);
        }
    }
    std::string text;
    if (!missing.empty()) {
        text += "it lacks " + listed(missing) + ".";
    }
    if (!unusable.empty()) {
        text += std::string(text.empty() ? "" : " ") + "Its " + listed(unusable) + ".";
    }
    return text;
}

}  // namespace

// `args` must not hold the program's own name, which would be refused as an unknown argument.
StartOptions parseStartOptions(const std::vector<std::string>& args) {
    StartOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Reading goes on after --help, so a wrong argument behind it still throws.
        if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--user-workdir") {
            setFolder(options, StartOptions::Folder::PerUser, a);
        } else if (a == "--workdir" || a.starts_with("--workdir=")) {
            setFolder(options, StartOptions::Folder::Given, "--workdir");
            // In the two-word form the index moves on to the folder, so the loop does not read it
            // as an option. With nothing after --workdir, or nothing after the equals sign, `dir`
            // is empty and refused below.
            std::string dir = a == "--workdir" ? (i + 1 < args.size() ? args[++i] : "")
                                               : a.substr(std::string("--workdir=").size());
            if (dir.empty()) {
                throw Error("--workdir needs a folder: --workdir DIR.");
            }
            options.given = dir;
        } else {
            throw Error("Unknown argument \"" + a + "\".");
        }
    }
    return options;
}

// Either argument may be null, for a variable that is not set. With "/data" as the first the
// result is "/data/kavplm"; HOME counts only when the first is null or not absolute.
fs::path userWorkingFolder(const char* xdgDataHome, const char* home) {
    // A relative XDG_DATA_HOME is invalid under the XDG rules and is ignored.
    if (xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute()) {
        return fs::path(xdgDataHome) / "kavplm";
    }
    if (home != nullptr && fs::path(home).is_absolute()) {
        return fs::path(home) / ".local" / "share" / "kavplm";
    }
    throw Error(
        "The per-user working folder cannot be found: neither XDG_DATA_HOME nor HOME is set to "
        "an absolute path.");
}

fs::path installedSampleFolder(const fs::path& program) {
    // Goes by the text of the path alone: "/usr/bin/kavplm" gives "/usr/share/kavplm/workdir". A
    // bare "kavplm" would give a path relative to the current folder.
    return program.parent_path().parent_path() / "share" / "kavplm" / "workdir";
}

// Files already copied stay when a later one fails, and a second run goes on with those still
// missing.
std::vector<fs::path> copyMissingFiles(const fs::path& sample, const fs::path& target) {
    std::error_code e;
    if (!fs::is_directory(sample, e)) {
        throw Error("The sample working folder " + shownPath(sample) +
                    " is not there: is kavplm installed?");
    }
    fs::create_directories(target, e);
    if (e) {
        failOn("Cannot create the folder", target, e);
    }
    fs::recursive_directory_iterator it(sample, e);
    if (e) {
        failOn("Cannot read the folder", sample, e);
    }
    std::vector<fs::path> copied;
    for (; it != fs::recursive_directory_iterator(); it.increment(e)) {
        // Folders are not copied themselves: copyOneFile makes those its file needs, so an empty
        // folder of the sample does not appear in the target.
        if (!it->is_regular_file(e)) {
            continue;
        }
        const fs::path relative = it->path().lexically_relative(sample);
        // symlink_status looks at the link itself, so even a link that leads nowhere counts as
        // present and is left alone.
        if (!fs::exists(fs::symlink_status(target / relative, e))) {
            copyOneFile(it->path(), target / relative);
            copied.push_back(relative);
        }
    }
    // A failing increment turns the iterator into the end iterator, so the loop stops as if it
    // were finished. Increment is also the last call to set `e` before the loop ends, so the uses
    // of `e` inside the loop do not show here.
    if (e) {
        failOn("Cannot read the folder", sample, e);
    }
    // A directory is read in no particular order; sorting makes the result the same each time.
    std::sort(copied.begin(), copied.end());
    return copied;
}

// The order here is the order in the messages, and a name added here makes checkWorkingFolder
// refuse folders without that file.
const std::vector<std::string>& startUpFiles() {
    static const std::vector<std::string> files = {
        ValvingMatrix::fileName,
        std::string(mainWindowLayout) + ".mat",
        "plotfigure.mat",
        "lht.mat",
        "rht.mat",
        "logo_small.bmp",
    };
    return files;
}

// Uses up `temporary`: it is gone on return, and its removal is also tried before a throw. The
// result is true when this file was put in place and false when the name was already taken.
bool placeNewFile(const fs::path& temporary, const fs::path& target) {
    // A hard link is made only where no name `target` exists, and makes the whole file appear
    // at once; the temporary name then goes.
    const bool placed = ::link(temporary.c_str(), target.c_str()) == 0;
    // Saved at once, because removing the temporary file may change errno.
    const int error = errno;
    std::error_code ignored;
    // After a successful link both names stand for the same file, so removing the temporary one
    // leaves the target whole.
    if (placed || error == EEXIST) {
        fs::remove(temporary, ignored);
        return placed;
    }
    // link reports these errors where hard links are not supported; any other, such as a full
    // disk, is final.
    if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP) {
        fs::remove(temporary, ignored);
        failOn("Cannot put in place", target, std::error_code(error, std::generic_category()));
    }
    // A file system without hard links: renamed, once more only where nothing is there.
    if (fs::exists(fs::symlink_status(target, ignored))) {
        fs::remove(temporary, ignored);
        return false;
    }
    std::error_code e;
    // rename would replace a file of the target's name, so it has to come after the check above.
    fs::rename(temporary, target, e);
    if (e) {
        fs::remove(temporary, ignored);
        failOn("Cannot put in place", target, e);
    }
    return true;
}

// Returns quietly for a usable folder. The tests run from the folder's existence to its files, so
// the message names the most basic problem, and only the last case has advice to add.
void checkWorkingFolder(const fs::path& folder, StartOptions::Folder how) {
    std::error_code e;
    const std::string shown = shownPath(folder);
    std::string problem;
    std::string advice;
    // With an error code these tests do not throw; a folder that cannot be examined is reported as
    // not existing.
    if (!fs::exists(folder, e)) {
        problem = "The working folder " + shown + " does not exist.";
    } else if (!fs::is_directory(folder, e)) {
        problem = shown + " is not a folder: the working folder must be one.";
    } else if (const std::string files = startUpFileProblems(folder); !files.empty()) {
        problem = shown + " is not a kavplm working folder: " + files;
        advice = " Copy them from the working folder they belong to; kavplm-make-workdir " + shown +
                 " adds the sample's own copies of only the files that are missing (its valving "
                 "data are made up, not measured) and keeps every file there.";
    }
    if (problem.empty()) {
        return;
    }
    if (how != StartOptions::Folder::Current) {
        throw Error(problem + advice);
    }
    // Started with no option, most likely in a folder never meant as a working folder: how
    // to start it, rather than how to make this folder one.
    throw Error(
        "kavplm runs in a working folder, which holds the measured valving data, the window "
        "layout files and the logos, and was started in one that is not: " +
        problem +
        "\nStart it as \"kavplm --workdir DIR\" for a working folder of yours, as \"kavplm "
        "--user-workdir\" for your own copy of the installed sample (made in "
        "~/.local/share/kavplm on first start), or from the desktop's application menu "
        "(\"kavplm\" under Science), which does the latter.");
}

}  // namespace kav
