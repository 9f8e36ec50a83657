#pragma once

// Where the program runs: the command line that picks the working folder, the per-user
// working folder of a desktop start, and the sample working folder an installed program
// carries. The working folder holds the measured data, the window layout files and the logos.

#include <filesystem>
#include <string>
#include <vector>

namespace kav {

struct StartOptions {
    enum class Folder {
        Current,  // the folder the program is started in (no option)
        Given,    // --workdir DIR
        PerUser,  // --user-workdir: the per-user folder, made from the installed sample
    };
    Folder folder = Folder::Current;
    std::filesystem::path given;  // DIR of --workdir
    bool help = false;            // --help: print the usage and stop
};

// The usage text printed for --help and after a wrong command line.
extern const char* const startUsage;

// Reads the program's arguments (without the program name). Throws kav::Error saying which
// argument is wrong: an unknown option, --workdir without a folder, two folder options.
StartOptions parseStartOptions(const std::vector<std::string>& args);

// The per-user working folder under the XDG rules: $XDG_DATA_HOME/kavplm when XDG_DATA_HOME
// is an absolute path, else $HOME/.local/share/kavplm. Null pointers stand for unset
// variables. Throws kav::Error when neither gives an absolute path.
std::filesystem::path userWorkingFolder(const char* xdgDataHome, const char* home);

// The sample working folder that the installation puts beside the program:
// PREFIX/share/kavplm/workdir for the program PREFIX/bin/kavplm.
std::filesystem::path installedSampleFolder(const std::filesystem::path& program);

// Moves the complete file `temporary` to `target` unless `target` is there already (a file, a
// folder or a link), in one step: no program ever sees `target` half written, and a file
// that appeared meanwhile is never replaced. Returns false, and removes `temporary`, when
// `target` was there. Throws kav::Error naming `target` and the system's reason.
bool placeNewFile(const std::filesystem::path& temporary, const std::filesystem::path& target);

// Copies every file of `sample`, sub-folders included, that `target` lacks, creating
// `target` and its sub-folders as needed. A file already in `target` is never touched, even
// when it differs from the sample. Each copy is written under a temporary name and then put
// in place whole (placeNewFile), so that two programs starting together on a new folder
// never read a half-copied file. The copies are writable by the user. Returns the copied
// files relative to `target`, in sorted order. Throws kav::Error naming the file or folder
// and the system's reason.
std::vector<std::filesystem::path> copyMissingFiles(const std::filesystem::path& sample,
                                                    const std::filesystem::path& target);

// The files that start-up reads from the working folder.
const std::vector<std::string>& startUpFiles();

// Throws kav::Error when `folder` does not exist, is not a folder, or lacks one of the files
// that start-up reads or has it as a folder or as a file it cannot read; the message names
// the folder and every such file, and says what to do without advising anything that
// replaces a file. For the folder the program was started in (`how` Current), the message
// also says how to start it elsewhere: --workdir, --user-workdir and the desktop menu entry.
void checkWorkingFolder(const std::filesystem::path& folder,
                        StartOptions::Folder how = StartOptions::Folder::Given);

}  // namespace kav
