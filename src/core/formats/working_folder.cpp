#include "core/formats/working_folder.h"

#include <algorithm>
#include <system_error>

#include "core/error.h"
#include "core/synthesis/setup_controls.h"
#include "core/synthesis/valving_data.h"

namespace kav {

namespace fs = std::filesystem;

const char* const startUsage =
    "Usage: kavplm [--workdir DIR | --user-workdir]\n"
    "  (no option)     run in the current folder, which must be a working folder\n"
    "  --workdir DIR   run in the working folder DIR\n"
    "  --user-workdir  run in the per-user working folder ($XDG_DATA_HOME/kavplm, by default\n"
    "                  ~/.local/share/kavplm), made from the installed sample on first start;\n"
    "                  files already there are kept\n"
    "  --help          print this text\n";

namespace {

void setFolder(StartOptions& options, StartOptions::Folder folder, const std::string& option) {
    if (options.folder != StartOptions::Folder::Current) {
        throw Error("Give only one of --workdir and --user-workdir (" + option +
                    " came after another).");
    }
    options.folder = folder;
}

[[noreturn]] void failOn(const std::string& what, const fs::path& path, const std::error_code& e) {
    throw Error(what + " " + path.string() + ": " + e.message() + ".");
}

void copyOneFile(const fs::path& from, const fs::path& to) {
    std::error_code e;
    fs::create_directories(to.parent_path(), e);
    if (e) {
        failOn("Cannot create the folder", to.parent_path(), e);
    }
    // skip_existing: a file that appeared meanwhile is still not overwritten.
    fs::copy_file(from, to, fs::copy_options::skip_existing, e);
    if (e) {
        failOn("Cannot copy " + from.string() + " to", to, e);
    }
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, e);
    if (e) {
        failOn("Cannot make writable", to, e);
    }
}

}  // namespace

StartOptions parseStartOptions(const std::vector<std::string>& args) {
    StartOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--user-workdir") {
            setFolder(options, StartOptions::Folder::PerUser, a);
        } else if (a == "--workdir" || a.starts_with("--workdir=")) {
            setFolder(options, StartOptions::Folder::Given, "--workdir");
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
    return program.parent_path().parent_path() / "share" / "kavplm" / "workdir";
}

std::vector<fs::path> copyMissingFiles(const fs::path& sample, const fs::path& target) {
    std::error_code e;
    if (!fs::is_directory(sample, e)) {
        throw Error("The sample working folder " + sample.string() +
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
        if (!it->is_regular_file(e)) {
            continue;
        }
        const fs::path relative = it->path().lexically_relative(sample);
        if (!fs::exists(fs::symlink_status(target / relative, e))) {
            copyOneFile(it->path(), target / relative);
            copied.push_back(relative);
        }
    }
    if (e) {
        failOn("Cannot read the folder", sample, e);
    }
    std::sort(copied.begin(), copied.end());
    return copied;
}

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

void checkWorkingFolder(const fs::path& folder) {
    std::error_code e;
    if (!fs::exists(folder, e)) {
        throw Error("The working folder " + folder.string() + " does not exist.");
    }
    if (!fs::is_directory(folder, e)) {
        throw Error(folder.string() + " is not a folder: the working folder must be one.");
    }
    std::string missing;
    for (const std::string& name : startUpFiles()) {
        if (!fs::is_regular_file(folder / name, e)) {
            missing += (missing.empty() ? "" : ", ") + name;
        }
    }
    if (!missing.empty()) {
        throw Error(folder.string() + " is not a kavplm working folder: it lacks " + missing +
                    ". (make-workdir " + folder.string() + " writes a sample one.)");
    }
}

}  // namespace kav
