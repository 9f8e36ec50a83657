// The file actions at the edges: an import table written with decimal commas is read as the
// table rule says but the user is warned once; files that are not files of data are refused
// before they are read; pictures and tables saved onto a symbolic-link loop are refused as
// set-up files are, and saved through a link to the file it leads to.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "../unit/error_of.h"
#include "core/whole_file.h"
#include "platform/window_image.h"
#include "program.h"
#include "test_files.h"

namespace kav::test {
namespace {

namespace fs = std::filesystem;
using kav::testing::errorOf;
using ::testing::HasSubstr;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a comparison
// with expected content fails instead of throwing.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ImportWarning, ATableOfDecimalCommaPairsIsReadAsTheRuleSaysAndWarnedOfOnce) {
    struct Case {
        const char* what;
        const char* table;
        std::size_t columns;
        bool warned;
    };
    // A comma separates numbers just as tabs and blanks do, so a row of three decimal-comma
    // numbers such as 0,250 34,42799 -8,78597 becomes six columns: 0, 250, 34, 42799, -8, 78597.
    // The warning needs such pairs in every row; in the last case the row 1 2 3 4 5 6 has none, so
    // the table is read with six columns and no warning.
    const Case cases[] = {
        {"decimal commas, tabs", "0,250\t34,42799\t-8,78597\r\n0,500\t61,2\t-15,0\r\n", 6, true},
        {"decimal commas, blanks", "0,250 34,42799 -8,78597\n\n0,500 61,2 -15,0\n", 6, true},
        {"decimal points", "0.250\t34.42799\t-8.78597\n0.5\t61.2\t-15\n", 3, false},
        {"commas between numbers", "0, 250, 34\n1, 300, 40\n", 3, false},
        {"one row of plain numbers among commas", "0,250 34,4 -8,7\n1 2 3 4 5 6\n", 6, false},
    };
    for (const Case& c : cases) {
        // A new program for each table, so the warnings counted below come from a single import.
        Program p;
        answerWith(p, writeFile(p.folder() / "data" / "target.txt", c.table));
        p.press("import");
        ASSERT_TRUE(p.ui.errors.empty()) << c.what << ": " << p.ui.errors.front();
        EXPECT_EQ(p.state.import.cols(), c.columns) << c.what;
        ASSERT_EQ(p.ui.warnings.size(), c.warned ? 1u : 0u) << c.what;
        if (c.warned) {
            const std::string& w = p.ui.warnings[0];
            EXPECT_THAT(w, HasSubstr((p.folder() / "data" / "target.txt").string() +
                                     " looks written with decimal commas: every row holds "
                                     "numbers such as '0,250'."));
            // The example in the warning is the first pair of the table, shown both as written and
            // as read.
            EXPECT_THAT(w, HasSubstr("0,250 was read as the two numbers 0 and 250"));
            EXPECT_THAT(w, HasSubstr("Write the numbers with decimal points (0.250)"));
            EXPECT_EQ(w.find('<'), std::string::npos) << "plain text, no markup";
        }
    }
}

TEST(FileBoundsActions, ImportRefusesWhatIsNotAFileOfDataAndKeepsTheHeldTable) {
    Program p;
    answerWith(p, writeFile(p.folder() / "data" / "good.txt", "0 0 0\n1 2 -3\n"));
    p.press("import");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    // The values of the good table, which every refusal below has to leave in place.
    const std::vector<double> held = p.state.import.values();

    const fs::path pipe = p.folder() / "data" / "pipe.txt";
    // Opening a pipe for reading waits until something writes to it, so an import that opened the
    // file before checking its kind would hang here instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The name ends in .txt like a table's, so only the kind of the entry can tell that it is a
    // folder.
    const fs::path folder = p.folder() / "data" / "folder.txt";
    fs::create_directory(folder);
    const fs::path huge = p.folder() / "data" / "huge.txt";
    // The temporary stream is closed at the end of this statement, so its byte is on file before
    // the resize.
    std::ofstream(huge).put('1');
    // 64 << 20 is 67,108,864 bytes; one more is the smallest size over the limit. Extending the
    // file this way writes no data, and on common file systems takes hardly any disk space.
    fs::resize_file(huge, (std::uintmax_t{64} << 20) + 1);
    const std::pair<fs::path, std::string> cases[] = {
        {pipe, "it is not a regular file but a named pipe."},
        {folder, "it is a folder, not a file."},
        {"/dev/zero", "it is not a regular file but a character device."},
        {huge, "it is larger than 64 MB, far more than any file of its kind holds."},
    };
    for (const auto& [file, reason] : cases) {
        p.ui.errors.clear();
        answerWith(p, file);
        p.press("import");
        ASSERT_EQ(p.ui.errors.size(), 1u) << file;
        EXPECT_EQ(p.ui.errors[0], "The file " + file.string() + " could not be read: " + reason);
        EXPECT_EQ(p.state.import.values(), held);
    }
}

TEST(FileBoundsActions, SavesRefuseALinkLoopAndSaveThroughALinkToItsFile) {
    Program p;
    const fs::path folder = p.folder() / "out";
    fs::create_directories(folder);
    // A relative target is resolved from the link's own folder and need not exist yet, so each
    // loop can be built one link at a time: a.png leads to b.png and b.png back to a.png.
    fs::create_symlink("b.png", folder / "a.png");
    fs::create_symlink("a.png", folder / "b.png");
    fs::create_symlink("a.csv", folder / "loop.csv");
    fs::create_symlink("loop.csv", folder / "a.csv");
    // Pictures and tables are saved through different functions, yet both messages must end with
    // this same reason.
    const std::string loop = "its symbolic links lead round in a circle.";
    EXPECT_EQ(errorOf([&] { platform::saveWindowImage(p.window(2), folder / "a.png"); }),
              "The picture of the window \"Damper Curve Comparison\" could not be saved to \"" +
                  (folder / "a.png").string() + "\": " + loop);
    EXPECT_EQ(errorOf([&] { replaceFileWithBytes(folder / "a.csv", "1,2\n", "The table"); }),
              "The table could not be saved to \"" + (folder / "a.csv").string() + "\": " + loop);
    // `is_symlink` examines the entry itself without following it, so it works on a loop. Both
    // links of each loop are checked, since a save that renamed a finished file over either one
    // would break the circle and seem to succeed.
    for (const char* link : {"a.png", "b.png", "a.csv", "loop.csv"}) {
        EXPECT_TRUE(fs::is_symlink(folder / link)) << link << " was replaced by a file";
    }

    // A link that leads to a file: the file gets the table, the link stays.
    fs::create_symlink("real.csv", folder / "link.csv");
    // real.csv does not exist before this call, so the save has to create it at the place the link
    // names.
    replaceFileWithBytes(folder / "link.csv", "1,2\n", "The table");
    EXPECT_TRUE(fs::is_symlink(folder / "link.csv"));
    EXPECT_EQ(contents(folder / "real.csv"), "1,2\n");
}

}  // namespace
}  // namespace kav::test
