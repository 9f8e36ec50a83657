// Where the program runs: the command line, the per-user folder under the XDG rules, the
// installed sample beside the program, the first-start copy that keeps a user's files, and
// the check of a working folder.

#include "core/formats/working_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "error_of.h"
#include "temp_folder.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using testing::errorOf;
using testing::TempFolder;

// Creates the parent folders first, because an ofstream does not make them and would fail without
// a word. The unnamed stream is closed at the end of its statement, so the file is complete on
// return; an existing file is replaced.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A missing file reads as an empty string, just like an empty one, so a comparison with "" would
// not prove that the file is there.
std::string readText(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

TEST(StartOptions, TheCommandLineChoosesTheWorkingFolder) {
    using F = StartOptions::Folder;
    struct Case {
        std::vector<std::string> args;
        F folder;
        fs::path given;
        bool help;
    };
    const Case cases[] = {
        {{}, F::Current, "", false},
        {{"--workdir", "/data/kav"}, F::Given, "/data/kav", false},
        {{"--workdir=rel/dir"}, F::Given, "rel/dir", false},
        {{"--user-workdir"}, F::PerUser, "", false},
        {{"--help"}, F::Current, "", true},
    };
    for (const Case& c : cases) {
        // The folder may follow --workdir as the next argument or after an equals sign. It is kept
        // as typed: rel/dir stays relative.
        const StartOptions o = parseStartOptions(c.args);
        EXPECT_EQ(o.folder, c.folder) << c.args.size();
        EXPECT_EQ(o.given, c.given);
        EXPECT_EQ(o.help, c.help);
    }
}

TEST(StartOptions, AWrongCommandLineSaysWhichArgument) {
    // An empty folder after the equals sign counts as none given. The two folder options are tried
    // in both orders, so that neither silently wins by coming last.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--workdir"}, "--workdir needs a folder"},
        {{"--workdir="}, "--workdir needs a folder"},
        {{"--bogus"}, "Unknown argument \"--bogus\""},
        {{"somefolder"}, "Unknown argument \"somefolder\""},
        {{"--workdir", "a", "--user-workdir"}, "only one of --workdir and --user-workdir"},
        {{"--user-workdir", "--workdir", "a"}, "only one of --workdir and --user-workdir"},
    };
    for (const auto& [args, expected] : cases) {
        const std::string message = errorOf([&] { parseStartOptions(args); });
        EXPECT_NE(message.find(expected), std::string::npos) << message;
    }
}

TEST(UserWorkingFolder, FollowsTheXdgRules) {
    // The values of XDG_DATA_HOME and HOME are passed as arguments, in that order, so the test
    // need not change the environment of its process.
    EXPECT_EQ(userWorkingFolder("/srv/u/data", "/home/u"), "/srv/u/data/kavplm");
    // Unset, empty or relative XDG_DATA_HOME: the default under HOME.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        EXPECT_EQ(userWorkingFolder(xdg, "/home/u"), "/home/u/.local/share/kavplm");
    }
    // With no usable XDG_DATA_HOME, everything hangs on HOME. If that is unset, empty or relative
    // too, there is no folder to fall back on, and the error has to name the variable.
    for (const char* home : {static_cast<const char*>(nullptr), "", "home"}) {
        EXPECT_NE(errorOf([&] { userWorkingFolder(nullptr, home); }).find("HOME"),
                  std::string::npos);
    }
}

TEST(UserWorkingFolder, TheInstalledSampleLiesBesideTheProgram) {
    // The path is built from the parent of the program's bin folder: /opt/kav/bin/kavplm leads to
    // /opt/kav and from there to share/kavplm/workdir.
    EXPECT_EQ(installedSampleFolder("/usr/bin/kavplm"), "/usr/share/kavplm/workdir");
    EXPECT_EQ(installedSampleFolder("/opt/kav/bin/kavplm"), "/opt/kav/share/kavplm/workdir");
}

TEST(CopyMissingFiles, CopiesOnlyWhatIsMissingAndNeverOverwritesAUsersFile) {
    TempFolder tmp;
    const fs::path sample = tmp / "sample";
    const fs::path user = tmp / "user" / "kavplm";
    writeText(sample / "kav_matrix_2011_4.mat", "matrix");
    writeText(sample / "logo_small.bmp", "logo");
    writeText(sample / "data" / "export.txt", "");
    // The user has exported curves and changed the logo.
    writeText(user / "data" / "export.txt", "   1  Comp: my curves\n");
    writeText(user / "logo_small.bmp", "my logo");
    writeText(user / "my_setup.mat", "mine");
    // Installed files are read-only for the user; the copies must still be written to.
    fs::permissions(sample / "kav_matrix_2011_4.mat", fs::perms::owner_read);

    // The result lists the files copied, relative to the sample folder. Of the three in the
    // sample, the user already has two, so only the matrix is reported.
    EXPECT_EQ(copyMissingFiles(sample, user), std::vector<fs::path>{"kav_matrix_2011_4.mat"});
    EXPECT_EQ(readText(user / "kav_matrix_2011_4.mat"), "matrix");
    EXPECT_EQ(readText(user / "data" / "export.txt"), "   1  Comp: my curves\n");
    EXPECT_EQ(readText(user / "logo_small.bmp"), "my logo");
    EXPECT_EQ(readText(user / "my_setup.mat"), "mine");
    // The source carries nothing but the owner's read bit. If its mode were taken over unchanged,
    // the user could not save to the copy.
    EXPECT_NE(fs::status(user / "kav_matrix_2011_4.mat").permissions() & fs::perms::owner_write,
              fs::perms::none);
    // A second start copies nothing.
    EXPECT_TRUE(copyMissingFiles(sample, user).empty());

    // A first start into a folder that does not exist yet, sub-folders included.
    const fs::path fresh = tmp / "fresh" / "kavplm";
    // The list is compared in order, so it has to be sorted by path; the order in which a
    // directory is iterated is unspecified.
    EXPECT_EQ(
        copyMissingFiles(sample, fresh),
        (std::vector<fs::path>{"data/export.txt", "kav_matrix_2011_4.mat", "logo_small.bmp"}));
}

TEST(CopyMissingFiles, AMissingSampleIsNamed) {
    TempFolder tmp;
    const std::string message = errorOf([&] { copyMissingFiles(tmp / "nowhere", tmp / "user"); });
    EXPECT_NE(message.find((tmp / "nowhere").string() + " is not there"), std::string::npos)
        << message;
    // The missing sample has to be noticed before anything is created, so that a failed start
    // leaves no empty user folder behind.
    EXPECT_FALSE(fs::exists(tmp / "user"));
}

TEST(CheckWorkingFolder, NamesTheFolderAndWhatIsWrong) {
    TempFolder tmp;
    writeText(tmp / "a_file", "x");
    writeText(tmp / "half" / "plotfigure.mat", "x");
    EXPECT_NE(errorOf([&] {
                  checkWorkingFolder(tmp / "nowhere");
              }).find((tmp / "nowhere").string() + " does not exist"),
              std::string::npos);
    EXPECT_NE(errorOf([&] { checkWorkingFolder(tmp / "a_file"); }).find("is not a folder"),
              std::string::npos);
    // The folder holds only plotfigure.mat. The message must list all the other start-up files at
    // once, in a fixed order, and leave out the one that is there.
    const std::string half = errorOf([&] { checkWorkingFolder(tmp / "half"); });
    EXPECT_NE(half.find("is not a kavplm working folder: it lacks kav_matrix_2011_4.mat, "
                        "kavplm_interface_v20CT.mat, lht.mat, rht.mat, logo_small.bmp."),
              std::string::npos)
        << half;
    // errorOf gives "no error" when nothing is thrown, so this is the case of a folder that
    // passes.
    EXPECT_EQ(errorOf([] { checkWorkingFolder(KAV_TEST_WORKDIR); }), "no error");
}

// A working folder whose start-up files are all there as files.
void completeFolder(const fs::path& folder) {
    // Takes the names from startUpFiles(), so the folder stays complete when that list changes.
    // The content "x" is enough because the tests using it look at whether a file is there, is a
    // file and can be read.
    for (const std::string& name : startUpFiles()) {
        writeText(folder / name, "x");
    }
}

TEST(CheckWorkingFolder, AStartUpFileThatIsAFolderIsNamedAsOneNotAsMissing) {
    TempFolder tmp;
    completeFolder(tmp / "w");
    fs::remove(tmp / "w" / "lht.mat");
    fs::create_directory(tmp / "w" / "lht.mat");
    fs::remove(tmp / "w" / "rht.mat");
    const std::string message = errorOf([&] { checkWorkingFolder(tmp / "w"); });
    // The full stop right after rht.mat matters: it shows that lht.mat, which exists as a folder,
    // is not listed among the missing files as well.
    EXPECT_NE(message.find("it lacks rht.mat. Its lht.mat is a folder, not a file."),
              std::string::npos)
        << message;
}

// What checkWorkingFolder says to an ordinary user. The superuser reads every file, so as root
// the check runs in a child process that has given up the superuser's rights.
std::string messageToAnOrdinaryUser(const fs::path& folder) {
    if (::geteuid() != 0) {
        return errorOf([&] { checkWorkingFolder(folder); });
    }
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // This text is sent if either call below fails, so the test then fails with the true
        // reason instead of running the check as root.
        std::string message = "the superuser's rights could not be given up";
        // The group has to go first: once setuid has given up the superuser's rights, the process
        // may no longer change its group.
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            message = errorOf([&] { checkWorkingFolder(folder); });
        }
        // The child hands its message back through the pipe and then leaves by _exit, which runs
        // no destructors or exit handlers. The objects it got through fork, such as the test's
        // TempFolder, are the parent's to clean up.
        const ssize_t written = ::write(pipeEnds[1], message.data(), message.size());
        ::_exit(written == ssize_t(message.size()) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string message;
    char buffer[4096];
    // read returns 0 only when every write end is closed, which is why the parent has closed its
    // own by now; otherwise it would wait here forever. The pipe is emptied before waitpid, so a
    // child with a long message cannot block on a full pipe while the parent waits for it.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        message.append(buffer, std::size_t(n));
    }
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    return message;
}

TEST(CheckWorkingFolder, AnUnreadableStartUpFileIsNamedAsSuch) {
    TempFolder tmp;
    completeFolder(tmp / "w");
    // The user who runs the check may not own these folders and needs read and execute rights on
    // both to reach the files. Without them the failure would concern the folder and not the one
    // file under test.
    const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(tmp.path(), open);
    fs::permissions(tmp / "w", open);
    // Removes the owner's rights too, which the run without root needs: there the tester owns the
    // file.
    fs::permissions(tmp / "w" / "plotfigure.mat", fs::perms::none);
    const std::string message = messageToAnOrdinaryUser(tmp / "w");
    EXPECT_NE(message.find("Its plotfigure.mat cannot be read (Permission denied)."),
              std::string::npos)
        << message;
}

// Whatever is wrong, the advice never names a command that replaces a file: the one command
// it names adds only what is missing.
TEST(CheckWorkingFolder, TheAdviceKeepsTheFolderAndStartedElsewhereSaysHowToStart) {
    using F = StartOptions::Folder;
    TempFolder tmp;
    writeText(tmp / "mine" / "kav_matrix_2011_4.mat", "my own measured valving");
    // The second argument says how the folder was chosen, and the advice depends on it. For a
    // folder given by option, the message names kavplm-make-workdir with that folder and does not
    // suggest --user-workdir.
    const std::string given = errorOf([&] { checkWorkingFolder(tmp / "mine", F::Given); });
    EXPECT_NE(given.find("kavplm-make-workdir " + (tmp / "mine").string() +
                         " adds the sample's own copies of only the files that are missing"),
              std::string::npos)
        << given;
    EXPECT_NE(given.find("keeps every file there"), std::string::npos) << given;
    EXPECT_EQ(given.find("writes a sample"), std::string::npos) << given;
    EXPECT_EQ(given.find("--user-workdir"), std::string::npos) << given;

    // Started with no option in a folder that is not a working folder: one message naming
    // the three ways to start.
    for (const fs::path& folder : {tmp / "mine", tmp / "nowhere"}) {
        // An incomplete folder and one that does not exist must get the same advice here. Unlike
        // the Given case above, the message must not mention make-workdir.
        const std::string current = errorOf([&] { checkWorkingFolder(folder, F::Current); });
        for (const char* words :
             {"kavplm runs in a working folder", "\"kavplm --workdir DIR\"",
              "\"kavplm --user-workdir\"", "desktop's application menu (\"kavplm\""}) {
            EXPECT_NE(current.find(words), std::string::npos) << words << "\n" << current;
        }
        EXPECT_NE(current.find(folder.string()), std::string::npos) << current;
        EXPECT_EQ(current.find("make-workdir"), std::string::npos) << current;
    }
}

TEST(CheckWorkingFolder, AFolderNameWithALineBreakStaysOnOneLine) {
    TempFolder tmp;
    // The name holds a real line feed, while the message must show it as a backslash and an n. The
    // folder is never created, so the error that quotes its name is certain to come.
    const std::string message = errorOf([&] { checkWorkingFolder(tmp / "a\nb"); });
    EXPECT_NE(message.find("a\\nb does not exist"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

TEST(PlaceNewFile, PutsACompleteFileInPlaceButNeverOverAnotherFile) {
    TempFolder tmp;
    writeText(tmp / "t1", "new");
    EXPECT_TRUE(placeNewFile(tmp / "t1", tmp / "target"));
    EXPECT_EQ(readText(tmp / "target"), "new");
    EXPECT_FALSE(fs::exists(tmp / "t1"));
    writeText(tmp / "t2", "newer");
    // The target exists now, so the answer is false and the first content stays. The temporary
    // file is gone in either case, and the caller has nothing left to tidy up.
    EXPECT_FALSE(placeNewFile(tmp / "t2", tmp / "target"));
    EXPECT_EQ(readText(tmp / "target"), "new");
    EXPECT_FALSE(fs::exists(tmp / "t2"));
}

// Two programs starting together on a new per-user folder: while they copy, a third reader
// that finds a file finds it whole, and no temporary file is left behind.
TEST(CopyMissingFiles, TwoProgramsStartingTogetherNeverShowAHalfCopiedFile) {
    TempFolder tmp;
    // 8 << 20 is 8,388,608 bytes, large enough for the copy to take a while and give the reader a
    // chance to look in the middle of it.
    const std::string big(8 << 20, 'm');
    writeText(tmp / "sample" / "kav_matrix_2011_4.mat", big);
    writeText(tmp / "sample" / "data" / "export.txt", "");
    const fs::path user = tmp / "user";
    for (int round = 0; round < 3; ++round) {
        fs::remove_all(user);
        std::atomic<bool> done{false};
        // Needs no lock: only the reader adds to it, and the test looks at it after reader.join().
        std::vector<std::uintmax_t> seen;
        std::thread reader([&] {
            while (!done) {
                std::error_code e;
                // The error_code form is needed because the file is absent at first; an exception
                // leaving the thread would end the whole program.
                const auto size = fs::file_size(user / "kav_matrix_2011_4.mat", e);
                if (!e) {
                    seen.push_back(size);
                }
            }
        });
        std::thread a([&] { copyMissingFiles(tmp / "sample", user); });
        std::thread b([&] { copyMissingFiles(tmp / "sample", user); });
        a.join();
        b.join();
        // Set only after both copiers have finished, so the reader watches the copying from start
        // to end.
        done = true;
        reader.join();
        for (const std::uintmax_t size : seen) {
            // The sizes are checked here and not in the reader, after all the threads are joined:
            // a failed ASSERT returns from the test, and destroying a thread that is still
            // joinable would end the program.
            ASSERT_EQ(size, big.size()) << "a half-copied valving matrix was visible";
        }
        EXPECT_EQ(readText(user / "kav_matrix_2011_4.mat"), big);
        // Lists everything below the user folder, so a leftover temporary file of any name would
        // show up. The names are sorted because the iterator promises no order.
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(user)) {
            names.push_back(entry.path().lexically_relative(user).string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names,
                  (std::vector<std::string>{"data", "data/export.txt", "kav_matrix_2011_4.mat"}));
    }
}

}  // namespace
}  // namespace kav
