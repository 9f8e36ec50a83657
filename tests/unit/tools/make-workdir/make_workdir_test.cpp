// make-workdir over a folder that is already someone's working folder: every file there is
// kept byte for byte (an engineer's own valving matrix, a changed logo, exported curves), only
// the missing files are added, and the program says which it wrote and which it kept.
// "--help" prints the usage instead of making a folder of that name.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "make-workdir/sample_data.h"
#include "temp_folder.h"

namespace kav::sample {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(MakeWorkdir, OverAnExistingFolderKeepsEveryFileByteForByteAndAddsWhatIsMissing) {
    const testing::TempFolder temp;
    const fs::path folder = temp / "work";
    writeWorkingFolder(folder);
    // The engineer's own data: a changed valving matrix and logo, exported curves; the bleed
    // data and a layout file are missing.
    const std::string matrix = "his own measured matrix, 10 MB in real life";
    std::ofstream(folder / "kav_matrix_2011_4.mat", std::ios::binary) << matrix;
    std::ofstream(folder / "logo_small.bmp", std::ios::binary) << "his logo";
    std::ofstream(folder / "data" / "export.txt", std::ios::binary) << "   1  Comp: his curve\n";
    fs::remove(folder / "kavplm_bleed_2011_v1.mat");
    fs::remove(folder / "lht.mat");

    const FolderFiles files = writeWorkingFolder(folder);
    EXPECT_EQ(bytesOf(folder / "kav_matrix_2011_4.mat"), matrix);
    EXPECT_EQ(bytesOf(folder / "logo_small.bmp"), "his logo");
    EXPECT_EQ(bytesOf(folder / "data" / "export.txt"), "   1  Comp: his curve\n");
    EXPECT_EQ(files.written, (std::vector<fs::path>{"kavplm_bleed_2011_v1.mat", "lht.mat"}));
    EXPECT_EQ(files.kept.size(), 9u);
    EXPECT_EQ(files.kept.front(), "kav_matrix_2011_4.mat");
    // The added files are the sample's, whole, and no temporary file is left.
    const fs::path fresh = temp / "fresh";
    writeWorkingFolder(fresh);
    EXPECT_TRUE(bytesOf(folder / "lht.mat") == bytesOf(fresh / "lht.mat"));
    EXPECT_TRUE(bytesOf(folder / "kavplm_bleed_2011_v1.mat") ==
                bytesOf(fresh / "kavplm_bleed_2011_v1.mat"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(folder)) {
        ++entries;
    }
    EXPECT_EQ(entries, 12u);  // 11 files and data/
}

struct Output {
    int status = -1;
    std::string out;
};

Output run(const std::string& arguments, const fs::path& where) {
    const std::string command =
        "cd '" + where.string() + "' && '" KAV_MAKE_WORKDIR_PROGRAM "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    Output o;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        o.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

TEST(MakeWorkdir, TheProgramPrintsItsUsageAndSaysWhatItKept) {
    const testing::TempFolder temp;
    struct Case {
        const char* arguments;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"--help", 0, "Usage: kavplm-make-workdir [--large] FOLDER\n"},
        {"-h", 0, "Usage: kavplm-make-workdir"},
        {"w --help", 0, "Usage: kavplm-make-workdir"},
        {"", 2, "Usage: kavplm-make-workdir"},
        {"--bogus", 2, "Usage: kavplm-make-workdir"},
        {"a b", 2, "Usage: kavplm-make-workdir"},
        {"w", 0, "Sample files written to w: kav_matrix_2011_4.mat, "},
        {"w", 0, "Kept the files already in w: kav_matrix_2011_4.mat, "},
    };
    for (const Case& c : cases) {
        const Output o = run(c.arguments, temp.path());
        EXPECT_EQ(o.status, c.status) << c.arguments << "\n" << o.out;
        EXPECT_THAT(o.out, HasSubstr(c.says)) << c.arguments;
    }
    EXPECT_FALSE(fs::exists(temp / "--help"));
    EXPECT_FALSE(fs::exists(temp / "-h"));
    EXPECT_FALSE(fs::exists(temp / "--bogus"));
}

}  // namespace
}  // namespace kav::sample
