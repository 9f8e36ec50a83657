// Files that are not files of data: a folder, a named pipe (which would wait for a writer
// for ever), a device that never ends (/dev/zero) and a sparse file far larger than any real
// one are refused before they are read, by every reader, the command line included; the
// message names the file and says what it is. Names with control characters stay on one line.

#include "core/file_bytes.h"
#include "core/whole_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/formats/dynamometer_file.h"
#include "core/formats/setup_file.h"
#include "core/formats/valving_files.h"
#include "core/matfile/matfile.h"
#include "error_of.h"
#include "temp_folder.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using testing::errorOf;
using ::testing::HasSubstr;
using testing::TempFolder;

// A sparse file of `size` bytes: it takes no room on the disk.
fs::path sparseFile(const fs::path& path, std::uintmax_t size) {
    // Writing one byte first creates the file, since resize_file fails on a missing path. The
    // unnamed stream closes at the semicolon, so the byte is on its way to the file before the
    // size is set.
    std::ofstream(path, std::ios::binary).put('\0');
    fs::resize_file(path, size);
    return path;
}

fs::path fifo(const fs::path& path) {
    // Mode 0600 lets the owner read and write, so a refusal cannot come from missing permission.
    // mkfifo fails if the name already exists, so each pipe needs a folder where pipe.txt is not
    // yet taken.
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
}

fs::path folder(const fs::path& path) {
    fs::create_directories(path);
    return path;
}

// `make` is a function, not a path, because the file has to be created inside the TempFolder of
// the case being run. `reason` is matched as a part of the message, not as the whole of it.
struct Refused {
    const char* what;
    std::function<fs::path(const TempFolder&)> make;
    std::string reason;
};

// The hostile files, each with the reason a reader gives; `limit` is the reader's cap.
std::vector<Refused> hostileFiles(std::uintmax_t limit, const std::string& limitText) {
    // The sparse file has limit + 1 bytes, the smallest size that must be refused. Its lambda
    // copies `limit`, because it is called after this function has returned.
    return {
        {"a folder", [](const TempFolder& t) { return folder(t / "folder.txt"); },
         "it is a folder, not a file."},
        {"a named pipe", [](const TempFolder& t) { return fifo(t / "pipe.txt"); },
         "it is not a regular file but a named pipe."},
        {"/dev/zero", [](const TempFolder&) { return fs::path("/dev/zero"); },
         "it is not a regular file but a character device."},
        {"a sparse file above the cap",
         [limit](const TempFolder& t) { return sparseFile(t / "huge.txt", limit + 1); },
         "it is larger than " + limitText + ", far more than any file of its kind holds"},
    };
}

// `limit` sets the size of the sparse file and `limitText` the wording expected in the message, so
// the two must describe the same cap.
struct Reader {
    const char* name;
    std::uintmax_t limit;
    std::string limitText;
    std::function<void(const fs::path&)> read;
};

TEST(FileBounds, EveryReaderRefusesWhatIsNotAFileOfDataBeforeReadingIt) {
    // The set-up reader's lambda holds `counts` by reference, so it must stay declared ahead of
    // the table and live as long.
    const PopupItemCounts counts{8, 6, 41, 21, 8, 6, 41, 21};
    const Reader readers[] = {
        {"text file", ordinaryFileLimit, "64 MB", [](const fs::path& p) { readFileBytes(p); }},
        {"dynamometer export", ordinaryFileLimit, "64 MB",
         [](const fs::path& p) { readDynamometerFile(p, false); }},
        {"MAT-file", ordinaryFileLimit, "64 MB", [](const fs::path& p) { mat::File::read(p); }},
        {"set-up file", ordinaryFileLimit, "64 MB",
         [&](const fs::path& p) { readSetupFile(p, counts); }},
        {"valving matrix", valvingDataFileLimit, "1 GB",
         [](const fs::path& p) { loadValvingMatrix(p); }},
        {"bleed data", valvingDataFileLimit, "1 GB", [](const fs::path& p) { loadBleedData(p); }},
    };
    // Six readers times four files gives 24 pairs. The list is built anew for each reader because
    // the sparse file's size and the expected reason follow that reader's cap.
    for (const Reader& reader : readers) {
        for (const Refused& file : hostileFiles(reader.limit, reader.limitText)) {
            const TempFolder t;
            const fs::path path = file.make(t);
            // A reader that accepts the file yields "no error", which contains neither the path
            // nor the reason, so both checks below fail.
            const std::string message = errorOf([&] { reader.read(path); });
            EXPECT_THAT(message, HasSubstr(path.string())) << reader.name << ", " << file.what;
            EXPECT_THAT(message, HasSubstr(file.reason)) << reader.name << ", " << file.what;
        }
    }
}

// The limit is inclusive: 100 bytes pass a limit of 100 and are refused at 99.
TEST(FileBounds, AFileUpToItsLimitIsReadWholeAndOneByteMoreIsNot) {
    const TempFolder t;
    const std::string text(100, 'x');
    std::ofstream(t / "a.txt", std::ios::binary) << text;
    EXPECT_EQ(readFileBytes(t / "a.txt", 100), text);
    EXPECT_THAT(errorOf([&] { readFileBytes(t / "a.txt", 99); }),
                HasSubstr("it is larger than 99 bytes"));
    EXPECT_EQ(sizeLimitText(ordinaryFileLimit), "64 MB");
    EXPECT_EQ(sizeLimitText(valvingDataFileLimit), "1 GB");
}

TEST(FileBounds, AFileNameWithControlCharactersGivesAOneLineMessage) {
    const TempFolder t;
    // The file is never created, so both readers fail on a missing name. The hex escape ends at
    // '[', which is no hex digit, leaving the ESC character followed by "[31m".
    const fs::path name = t / "two\nlines\x1b[31m.txt";
    for (const std::string& message :
         {errorOf([&] { readFileBytes(name); }), errorOf([&] { mat::File::read(name); })}) {
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_EQ(message.find('\x1b'), std::string::npos) << message;
        EXPECT_THAT(message, HasSubstr("two\\nlines\\e[31m.txt")) << message;
    }
}

TEST(FileBounds, ASaveThroughALinkLoopIsRefusedAndALinkChainLeadsToItsFile) {
    const TempFolder t;
    // Relative link targets resolve from the folder that holds the link, so a.csv leads to b.csv
    // and back again.
    fs::create_symlink("b.csv", t / "a.csv");
    fs::create_symlink("a.csv", t / "b.csv");
    EXPECT_EQ(errorOf([&] { replaceFileWithBytes(t / "a.csv", "1,2\n", "The table"); }),
              "The table could not be saved to \"" + (t / "a.csv").string() +
                  "\": its symbolic links lead round in a circle.");
    EXPECT_TRUE(fs::is_symlink(t / "a.csv"));
    // real.csv does not exist yet, so the save has to create it at the end of the link. Renaming a
    // new file over link.csv instead would turn the link into a plain file and fail the next
    // check.
    fs::create_symlink("real.csv", t / "link.csv");
    replaceFileWithBytes(t / "link.csv", "1,2\n", "The table");
    EXPECT_TRUE(fs::is_symlink(t / "link.csv"));
    EXPECT_EQ(readFileBytes(t / "real.csv"), "1,2\n");
}

// ---- kavplm-curve ----

struct ProgramRun {
    // Stays -1 when the program did not exit by itself, for example when a signal ended it, so a
    // crash cannot pass for exit status 1.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program through the shell and collects both outputs: standard output through the pipe,
// standard error through err.txt in `scratch`. Single quotes keep spaces in an argument together,
// so no argument may contain a single quote. Input comes from /dev/null, so the program cannot
// wait for typing.
ProgramRun runCurve(const std::vector<std::string>& args, const fs::path& scratch) {
    std::string command = std::string("'") + KAV_CURVE_PROGRAM + "'";
    for (const std::string& a : args) {
        command += " '" + a + "'";
    }
    command += " 2>'" + (scratch / "err.txt").string() + "' </dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ProgramRun r;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        r.out.append(buffer, n);
    }
    // pclose waits for the program to end, so err.txt is complete when it is read below.
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(scratch / "err.txt");
    r.err.assign(std::istreambuf_iterator<char>(err), {});
    return r;
}

TEST(FileBounds, TheCommandLineRefusesThemAsSetUpFileAndAsTargetWithStatusOne) {
    const std::string setup = KAV_OTHER_WRITERS_DIR "/setup_v6.mat";
    for (const Refused& file : hostileFiles(ordinaryFileLimit, "64 MB")) {
        const TempFolder t;
        const fs::path path = file.make(t);
        const ProgramRun asSetup =
            runCurve({"--workdir", KAV_TEST_WORKDIR, path.string()}, t.path());
        // Here the hostile file is the target and `setup` takes the set-up file's place, so the
        // expected path in the message is the target's.
        const ProgramRun asTarget =
            runCurve({"--workdir", KAV_TEST_WORKDIR, "--match", path.string(), setup}, t.path());
        for (const ProgramRun& r : {asSetup, asTarget}) {
            EXPECT_EQ(r.status, 1) << file.what << ": " << r.err;
            EXPECT_EQ(r.out, "") << file.what;
            EXPECT_THAT(r.err, HasSubstr(path.string())) << file.what;
            EXPECT_THAT(r.err, HasSubstr(file.reason)) << file.what;
        }
    }
}

}  // namespace
}  // namespace kav
