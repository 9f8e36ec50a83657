// Where the program runs: the command line, the per-user folder under the XDG rules, the
// installed sample beside the program, the first-start copy that keeps a user's files, and
// the check of a working folder.

#include "core/formats/working_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "error_of.h"
#include "temp_folder.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using testing::errorOf;
using testing::TempFolder;

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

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
        const StartOptions o = parseStartOptions(c.args);
        EXPECT_EQ(o.folder, c.folder) << c.args.size();
        EXPECT_EQ(o.given, c.given);
        EXPECT_EQ(o.help, c.help);
    }
}

TEST(StartOptions, AWrongCommandLineSaysWhichArgument) {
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
    EXPECT_EQ(userWorkingFolder("/srv/u/data", "/home/u"), "/srv/u/data/kavplm");
    // Unset, empty or relative XDG_DATA_HOME: the default under HOME.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        EXPECT_EQ(userWorkingFolder(xdg, "/home/u"), "/home/u/.local/share/kavplm");
    }
    for (const char* home : {static_cast<const char*>(nullptr), "", "home"}) {
        EXPECT_NE(errorOf([&] { userWorkingFolder(nullptr, home); }).find("HOME"),
                  std::string::npos);
    }
}

TEST(UserWorkingFolder, TheInstalledSampleLiesBesideTheProgram) {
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

    EXPECT_EQ(copyMissingFiles(sample, user), std::vector<fs::path>{"kav_matrix_2011_4.mat"});
    EXPECT_EQ(readText(user / "kav_matrix_2011_4.mat"), "matrix");
    EXPECT_EQ(readText(user / "data" / "export.txt"), "   1  Comp: my curves\n");
    EXPECT_EQ(readText(user / "logo_small.bmp"), "my logo");
    EXPECT_EQ(readText(user / "my_setup.mat"), "mine");
    EXPECT_NE(fs::status(user / "kav_matrix_2011_4.mat").permissions() & fs::perms::owner_write,
              fs::perms::none);
    // A second start copies nothing.
    EXPECT_TRUE(copyMissingFiles(sample, user).empty());

    // A first start into a folder that does not exist yet, sub-folders included.
    const fs::path fresh = tmp / "fresh" / "kavplm";
    EXPECT_EQ(
        copyMissingFiles(sample, fresh),
        (std::vector<fs::path>{"data/export.txt", "kav_matrix_2011_4.mat", "logo_small.bmp"}));
}

TEST(CopyMissingFiles, AMissingSampleIsNamed) {
    TempFolder tmp;
    const std::string message = errorOf([&] { copyMissingFiles(tmp / "nowhere", tmp / "user"); });
    EXPECT_NE(message.find((tmp / "nowhere").string() + " is not there"), std::string::npos)
        << message;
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
    const std::string half = errorOf([&] { checkWorkingFolder(tmp / "half"); });
    EXPECT_NE(half.find("is not a kavplm working folder: it lacks kav_matrix_2011_4.mat, "
                        "kavplm_interface_v20CT.mat, lht.mat, rht.mat, logo_small.bmp."),
              std::string::npos)
        << half;
    EXPECT_EQ(errorOf([] { checkWorkingFolder(KAV_TEST_WORKDIR); }), "no error");
}

}  // namespace
}  // namespace kav
