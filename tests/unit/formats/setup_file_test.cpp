/*
 * Checks how a damper set-up, eight popup positions and four typed texts, is written to a MAT-file
 * and read back. Fixtures in otherWriters cover files made elsewhere, while the SetupFolder tests
 * write their own, through writeSetupFile for the normal path and through mat::write for contents
 * that Save would not produce. A load checks the positions against the item counts of the popups
 * and gathers the problems into one message, which loadError hands back as text. The helpers
 * follow the order of the tables setupPopups and setupFields. Two tests lower the file size limit
 * of the whole process and must put it back before anything else writes a file.
 */
#include "core/formats/setup_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "core/error.h"
#include "core/file_bytes.h"
#include "core/matfile/matfile.h"
#include "temp_folder.h"

namespace kav {
namespace {

using ::testing::HasSubstr;

// The tests only read from this folder; the one that saves over a fixture copies it to its own
// folder first.
const std::filesystem::path otherWriters = KAV_OTHER_WRITERS_DIR;

// Item counts of a layout with room for every position the fixtures hold.
constexpr PopupItemCounts roomy{8, 6, 41, 21, 8, 6, 41, 21};

// Gives the message of a refused load, or "(loaded)", so that a file taken by mistake shows up as
// a plain mismatch. Only kav's Error is caught; another exception ends the test as a failure. No
// earlier values are passed on, so missing optional variables are not refused here.
std::string loadError(const std::filesystem::path& path, const PopupItemCounts& counts = roomy) {
    try {
        readSetupFile(path, counts);
    } catch (const Error& e) {
        return e.what();
    }
    return "(loaded)";
}

// The eight positions in the file's order, -1 for one the file lacks.
std::array<int, 8> positionsOf(const LoadedSetup& s) {
    // Positions count from 1, so -1 cannot be mistaken for one that was read.
    std::array<int, 8> positions{};
    for (std::size_t i = 0; i < setupPopups.size(); ++i) {
        const SetupPopupControl& row = setupPopups[i];
        // The table row gives both the variable's name in the file, by which lacks() is asked, and
        // the member of the set-up that takes its position.
        positions[i] = s.lacks(row.fileVariable) ? -1 : (s.setup.*row.choice).position;
    }
    return positions;
}

// A set-up of the given positions and texts, both in the file's order.
DamperSetup setupOf(const std::array<int, 8>& positions, const std::array<const char*, 4>& texts) {
    DamperSetup setup;
    // The parentheses in the loop are needed: without them .position would be looked up in the
    // pointer to member instead of in the choice it leads to.
    for (std::size_t i = 0; i < setupPopups.size(); ++i) {
        (setup.*setupPopups[i].choice).position = positions[i];
    }
    for (std::size_t i = 0; i < setupFields.size(); ++i) {
        // Here no parentheses are needed, since the dot binds tighter than .* and the table entry
        // is looked up first.
        setup.*setupFields[i].text = texts[i];
    }
    return setup;
}

// GoogleTest builds a new fixture object for each test, so no test sees the files of another, and
// the tests can count what is left in the folder.
class SetupFolder : public ::testing::Test {
protected:
    testing::TempFolder folder_;
    // Refers into folder_, which must stay declared above it because members are set up in the
    // order of their declaration.
    const std::filesystem::path& dir_ = folder_.path();
};

// One fixture file and what it must load as. Both arrays have the order of setupPopups and
// setupFields, which positionsOf relies on.
struct WrittenElsewhere {
    const char* file;
    std::array<int, 8> positions;  // cvalve, cspring, cbleed, chigh, rvalve, rspring, rbleed, rhigh
    std::array<const char*, 4> texts;  // mr, internal, external, piston
};

class OtherWriters : public ::testing::TestWithParam<WrittenElsewhere> {};

TEST_P(OtherWriters, LoadEveryValue) {
    const WrittenElsewhere& w = GetParam();
    const LoadedSetup s = readSetupFile(otherWriters / w.file, roomy);
    // A position that the file lacks would appear as -1 and fail the comparison.
    EXPECT_EQ(positionsOf(s), w.positions);
    // The motion ratio may be absent without the load failing, so its absence is shown as a text
    // of its own rather than as an empty field.
    EXPECT_EQ(s.lacks("mrstr") ? "(missing)" : s.setup.motionRatio, w.texts[0]);
    EXPECT_EQ(s.setup.internalShaft, w.texts[1]);
    EXPECT_EQ(s.setup.externalShaft, w.texts[2]);
    EXPECT_EQ(s.setup.piston, w.texts[3]);
    EXPECT_FALSE(s.shockData.has_value());
}

// The first two files are expected to give the same values, so a difference between them points to
// how the file is read, not to its content. The third holds the same values as startSetup().
INSTANTIATE_TEST_SUITE_P(
    Fixtures, OtherWriters,
    ::testing::Values(
        WrittenElsewhere{"setup_v6.mat", {2, 1, 12, 20, 4, 3, 40, 5}, {"1.15", "0", "14", "46"}},
        WrittenElsewhere{
            "setup_v7_compressed.mat", {2, 1, 12, 20, 4, 3, 40, 5}, {"1.15", "0", "14", "46"}},
        WrittenElsewhere{
            "setup_scipy_compressed.mat", {3, 2, 31, 11, 3, 2, 31, 11}, {"1", "12", "12", "36"}}));

TEST(SetupFile, ShockDataComesWithTheSetup) {
    const LoadedSetup s = readSetupFile(otherWriters / "setup_with_shockdata.mat", roomy);
    // Stops the test here if there is no shock data, since the lines below read through the
    // optional.
    ASSERT_TRUE(s.shockData.has_value());
    // The velocities rise, fall back and repeat 0.1, 0 and -0.1. The samples must keep their
    // number and order, as each force belongs to the velocity at the same index.
    EXPECT_EQ(s.shockData->velocity, (Vector{-0.2, -0.1, 0, 0.1, 0.2, 0.1, 0, -0.1}));
    EXPECT_EQ(s.shockData->force, (Vector{-900, -500, 12, 480, 950, 470, 10, -520}));
    EXPECT_EQ(s.setup.piston, "46");
}

TEST(SetupFile, WrongTypesAreAllListedInOneMessage) {
    const std::filesystem::path file = otherWriters / "setup_wrong_types.mat";
    const std::string message = loadError(file);
    EXPECT_THAT(message,
                HasSubstr("The damper set-up file " + file.string() + " cannot be loaded:"));
    EXPECT_THAT(message, HasSubstr("\n- cvalvevalue (the position in \"CompressionValve\") is the "
                                   "text 'three', not a single number"));
    EXPECT_THAT(message, HasSubstr("\n- chighvalue (the position in \"HSC\") is a 1x2 double, "
                                   "not a single number"));
    // A number is not turned into text: the number 1 is refused although the text "1" would be a
    // good motion ratio.
    EXPECT_THAT(message, HasSubstr("\n- mrstr (the text of \"motionratio\") is the number 1, not "
                                   "one line of text"));
    // The heading has no line break and each problem starts with one, so three breaks mean exactly
    // these three problems.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 3);
}

TEST(SetupFile, AMissingVariableIsNamed) {
    // Unlike the motion ratio, the piston must be in the file. Comparing the whole message also
    // shows that nothing else was found wrong.
    EXPECT_EQ(loadError(otherWriters / "setup_missing_piston.mat"),
              "The damper set-up file " + (otherWriters / "setup_missing_piston.mat").string() +
                  " cannot be loaded:\n- pistonstr (the text of \"piston\") is missing");
}

TEST(SetupFile, UnreadableFilesNameTheFileAndTheReason) {
    // A damaged file, a file of another kind and a file that is not there get the same heading,
    // followed by one reason.
    const std::pair<const char*, const char*> cases[] = {
        {"setup_truncated.mat", "(it was cut short)"},
        {"not_a_matfile.mat", "is not a MAT-file"},
        {"no_such_file.mat", "No such file or directory"},
    };
    for (const auto& [name, reason] : cases) {
        const std::filesystem::path file = otherWriters / name;
        const std::string message = loadError(file);
        EXPECT_THAT(message, HasSubstr("The damper set-up file " + file.string() +
                                       " cannot be loaded:\n- "));
        EXPECT_THAT(message, HasSubstr(reason));
    }
}

TEST(SetupFile, PositionsBeyondThePopupsAreRefused) {
    // The counts have the order of setupPopups. The fixture holds 12 at index 2 and 5 at index 7,
    // each just beyond the lowered count, while the other six positions still fit.
    PopupItemCounts older = roomy;
    older[2] = 10;  // "LSC"
    older[7] = 4;   // "HSR"
    const std::string message = loadError(otherWriters / "setup_v6.mat", older);
    EXPECT_THAT(
        message,
        HasSubstr("\n- cbleedvalue (the position in \"LSC\") is 12, but \"LSC\" has 10 items"));
    EXPECT_THAT(
        message,
        HasSubstr("\n- rhighvalue (the position in \"HSR\") is 5, but \"HSR\" has 4 items"));
}

// The set-up of the main window right after start-up.
DamperSetup startSetup() {
    return setupOf({3, 2, 31, 11, 3, 2, 31, 11}, {"1", "12", "12", "36"});
}

TEST_F(SetupFolder, SaveWritesTheTwelveVariablesInOrder) {
    const std::filesystem::path file = dir_ / "start.mat";
    writeSetupFile(file, startSetup());
    const mat::File written = mat::File::read(file);
    // The names are compared as a list, so a changed order fails as well as a missing or an
    // additional variable.
    EXPECT_EQ(written.names(),
              (std::vector<std::string>{"cvalvevalue", "cspringvalue", "cbleedvalue", "chighvalue",
                                        "rvalvevalue", "rspringvalue", "rbleedvalue", "rhighvalue",
                                        "mrstr", "internalstr", "externalstr", "pistonstr"}));
    // Positions are stored as doubles, not as an integer class, and the fields as text even when
    // they look like numbers.
    EXPECT_EQ(written.get("cbleedvalue"), mat::Value::scalar(31));
    EXPECT_EQ(written.get("cbleedvalue").valueClass(), mat::ValueClass::Double);
    EXPECT_EQ(written.get("pistonstr"), mat::Value::text("36"));
    // The {} stands for the end iterator. One entry means that saving left nothing beside the file
    // itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(SetupFolder, SaveThenLoadRestoresEveryValueAsTyped) {
    // The positions touch both ends of their ranges: 1 is the first item, and 21, 6 and 41 are the
    // last ones that roomy allows. The texts show that fields are stored as typed: "12.70" keeps
    // its zero, and neither an empty field nor "abc" is refused.
    const DamperSetup saved = setupOf({5, 4, 1, 21, 7, 6, 41, 1}, {"1.15", "", "12.70", "abc"});
    writeSetupFile(dir_ / "typed.mat", saved);
    const LoadedSetup s = readSetupFile(dir_ / "typed.mat", roomy);
    EXPECT_EQ(positionsOf(s), (std::array<int, 8>{5, 4, 1, 21, 7, 6, 41, 1}));
    // The empty internal shaft was written as an empty text, which is not the same as a missing
    // variable.
    EXPECT_TRUE(s.lacking.empty());
    EXPECT_EQ(s.setup.motionRatio, "1.15");
    EXPECT_EQ(s.setup.internalShaft, "");
    EXPECT_EQ(s.setup.externalShaft, "12.70");
    EXPECT_EQ(s.setup.piston, "abc");
}

TEST_F(SetupFolder, SavingReplacesAnEarlierFile) {
    // The second save meets a file of the same name and must neither fail nor leave the old motion
    // ratio behind.
    writeSetupFile(dir_ / "a.mat", startSetup());
    DamperSetup changed = startSetup();
    changed.motionRatio = "2";
    writeSetupFile(dir_ / "a.mat", changed);
    EXPECT_EQ(readSetupFile(dir_ / "a.mat", roomy).setup.motionRatio, "2");
}

// A save that cannot complete (here: the process may write no more than a few hundred bytes
// to any file) leaves the existing set-up file byte for byte and no temporary file behind.
TEST_F(SetupFolder, AFailedSaveLeavesTheExistingFileAsItWas) {
    const std::filesystem::path file = dir_ / "keep.mat";
    std::filesystem::copy_file(otherWriters / "setup_with_shockdata.mat", file);
    // Taken before the limit is lowered, to compare every byte later. The copied fixture also
    // holds shock data, which a set-up written anew would not contain.
    const std::string before = readFileBytes(file);

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit is lowered. Without special rights a process cannot raise a hard limit
    // again, so lowering that one would make the restore below fail.
    const rlimit small{200, old.rlim_max};
    // A write beyond the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with an error instead, which the save can report. It must be
    // ignored before the limit takes effect.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        writeSetupFile(file, startSetup());
    } catch (const Error& e) {
        message = e.what();
    }
    // The limit and the handler are put back before the checks, because the limit holds for the
    // whole process and would also hit files written by later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_THAT(message, HasSubstr("The damper set-up could not be saved to " + file.string()));
    EXPECT_THAT(message, HasSubstr("The existing file was left as it was."));
    EXPECT_EQ(readFileBytes(file), before);
    // Only keep.mat may be there; a half-written temporary file would be a second entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

// Saving over a file keeps what the user had: its permissions (a set-up shared read-only with
// the team stays so), and a symbolic link stays a link to the file it leads to, which takes
// the new set-up.
TEST_F(SetupFolder, SavingOverAFileKeepsItsPermissionsAndLinks) {
    namespace fs = std::filesystem;
    const fs::path file = dir_ / "shared.mat";
    writeSetupFile(file, startSetup());
    // With the common umask of 022 a newly created file would be readable by others too, so a save
    // that put a new file in place without copying the permissions would show.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_directory(dir_ / "team");
    const fs::path target = dir_ / "team" / "front.mat";
    writeSetupFile(target, startSetup());
    // The target is relative, so it is resolved from the folder that holds the link, not from the
    // working directory of the test.
    fs::create_symlink(fs::path("team") / "front.mat", dir_ / "link.mat");

    DamperSetup changed = startSetup();
    changed.motionRatio = "1.15";
    writeSetupFile(file, changed);
    writeSetupFile(dir_ / "link.mat", changed);

    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(readSetupFile(file, roomy).setup.motionRatio, "1.15");
    // is_symlink looks at the link itself. A save that renamed a new file onto the link would
    // replace it with a plain file and leave front.mat with the old set-up.
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.mat"));
    // Read by its own path, not through the link, to show that the new values reached the file
    // behind it.
    EXPECT_EQ(readSetupFile(target, roomy).setup.motionRatio, "1.15");
    // Nothing but the files themselves is left in the folders.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 3);
    // The folder of the link's target is checked as well, since a temporary file could be left
    // there instead of beside the link.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "team"), {}), 1);
}

// The temporary name is short: a name as long as the file system allows (255 bytes) still
// saves; a failed save names only the file the user chose.
TEST_F(SetupFolder, LongNamesSaveAndTemporaryNamesStayHidden) {
    // 240 letters and ".mat" make 244 bytes, 11 below the limit. A temporary name made by adding
    // more than that to the chosen name could not be created.
    const std::filesystem::path file = dir_ / (std::string(240, 'k') + ".mat");
    writeSetupFile(file, startSetup());
    EXPECT_EQ(readSetupFile(file, roomy).setup.piston, "36");

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Same steps as in the test of the failed save above: keep the hard limit, ignore the signal,
    // then restore both before checking.
    const rlimit small{200, old.rlim_max};
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        // No file of this name exists yet, so this is a failed first save rather than a failed
        // replacement.
        writeSetupFile(dir_ / "new.mat", startSetup());
    } catch (const Error& e) {
        message = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_THAT(message, HasSubstr("The damper set-up could not be saved to " +
                                   (dir_ / "new.mat").string()));
    EXPECT_THAT(message, ::testing::Not(HasSubstr(".kav-")));
    // The one entry is the file with the long name; the failed save left neither new.mat nor a
    // temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(SetupFolder, OptionalVariablesMayBeMissingOthersMayNot) {
    const std::filesystem::path file = dir_ / "partial.mat";
    // Ten of the twelve variables: cbleedvalue and mrstr are left out. Two positions are stored as
    // integer classes, and the internal shaft as a char array without rows.
    mat::write(file, {{"cvalvevalue", mat::Value::numeric(mat::ValueClass::Int32, {1, 1}, {3})},
                      {"cspringvalue", mat::Value::numeric(mat::ValueClass::UInt8, {1, 1}, {2})},
                      {"chighvalue", mat::Value::scalar(11)},
                      {"rvalvevalue", mat::Value::scalar(3)},
                      {"rspringvalue", mat::Value::scalar(2)},
                      {"rbleedvalue", mat::Value::scalar(31)},
                      {"rhighvalue", mat::Value::scalar(11)},
                      {"internalstr", mat::Value::charMatrix({})},
                      {"externalstr", mat::Value::text("12")},
                      {"pistonstr", mat::Value::text("36")}});
    // Without the argument for earlier values, the two missing variables are noted in lacking and
    // the load succeeds.
    const LoadedSetup s = readSetupFile(file, roomy);
    EXPECT_EQ(s.setup.compressionValve.position, 3);  // int32 and uint8 written by another program
    EXPECT_EQ(s.setup.compressionSpring.position, 2);
    EXPECT_EQ(s.lacking, (std::vector<std::string>{"cbleedvalue", "mrstr"}));
    EXPECT_EQ(s.setup.internalShaft, "");  // an empty char array
}

TEST_F(SetupFolder, LoadTakesEarlierValuesForWhatAFileLacks) {
    const std::filesystem::path file = dir_ / "lacking.mat";
    // Three variables are left out: cbleedvalue and mrstr, which earlier values can fill, and
    // pistonstr, which they cannot.
    std::vector<std::pair<std::string, mat::Value>> variables = {
        {"cvalvevalue", mat::Value::scalar(3)},  {"cspringvalue", mat::Value::scalar(2)},
        {"chighvalue", mat::Value::scalar(11)},  {"rvalvevalue", mat::Value::scalar(3)},
        {"rspringvalue", mat::Value::scalar(2)}, {"rbleedvalue", mat::Value::scalar(31)},
        {"rhighvalue", mat::Value::scalar(11)},  {"internalstr", mat::Value::text("12")},
        {"externalstr", mat::Value::text("12")}};
    mat::write(file, variables);

    // Without earlier values both are refused, listed with the file's own problem.
    const auto refused = [&] {
        try {
            // Passing an empty SetupFallback is not the same as passing none: the caller now wants
            // a complete set-up, so a gap that cannot be filled is refused instead of being noted
            // in lacking.
            readSetupFile(file, roomy, SetupFallback{});
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string("(loaded)");
    }();
    EXPECT_THAT(refused, HasSubstr("\n- cbleedvalue (the position in \"LSC\") is missing, and "
                                   "there is no earlier value to use"));
    EXPECT_THAT(refused, HasSubstr("\n- mrstr (the text of \"motionratio\") is missing, and "
                                   "there is no earlier value to use"));
    EXPECT_THAT(refused, HasSubstr("\n- pistonstr (the text of \"piston\") is missing"));

    // With the piston added, only the two variables that earlier values can fill are still
    // missing.
    variables.push_back({"pistonstr", mat::Value::text("36")});
    mat::write(file, variables);
    const LoadedSetup earlier = readSetupFile(file, roomy, SetupFallback{12, "1.15"});
    // A value filled in from the earlier ones no longer counts as lacking.
    EXPECT_TRUE(earlier.lacking.empty());
    EXPECT_EQ(earlier.setup.lsc.position, 12);
    EXPECT_EQ(earlier.setup.motionRatio, "1.15");

    // What the file holds wins over the earlier values.
    variables.push_back({"cbleedvalue", mat::Value::scalar(31)});
    variables.push_back({"mrstr", mat::Value::text("2")});
    mat::write(file, variables);
    // The file now holds 31 and "2", the earlier values are 12 and "1.15"; the file's own must
    // come out.
    const LoadedSetup own = readSetupFile(file, roomy, SetupFallback{12, "1.15"});
    EXPECT_EQ(own.setup.lsc.position, 31);
    EXPECT_EQ(own.setup.motionRatio, "2");
}

TEST_F(SetupFolder, MalformedValuesAreListed) {
    const std::filesystem::path file = dir_ / "bad.mat";
    // Builds one run as nested records, Velocity.Data and Force.Data. The two rows are passed
    // separately so that their lengths can differ.
    const auto run = [](Vector v, Vector f) {
        return mat::Value::record({{"Velocity", mat::Value::record({{"Data", mat::Value::row(v)}})},
                                   {"Force", mat::Value::record({{"Data", mat::Value::row(f)}})}});
    };
    // Four faults of different kinds among good values: a fraction, a position below 1, a text of
    // two rows and a run with 3 velocities but 2 forces.
    mat::write(file, {{"cvalvevalue", mat::Value::scalar(2.5)},
                      {"cspringvalue", mat::Value::scalar(0)},
                      {"cbleedvalue", mat::Value::scalar(31)},
                      {"chighvalue", mat::Value::scalar(11)},
                      {"rvalvevalue", mat::Value::scalar(3)},
                      {"rspringvalue", mat::Value::scalar(2)},
                      {"rbleedvalue", mat::Value::scalar(31)},
                      {"rhighvalue", mat::Value::scalar(11)},
                      {"mrstr", mat::Value::charMatrix({"1", "2"})},
                      {"internalstr", mat::Value::text("12")},
                      {"externalstr", mat::Value::text("12")},
                      {"pistonstr", mat::Value::text("36")},
                      {"ShockData", mat::Value::record({{"Speed_1", run({0, 1, 2}, {0, 5})}})}});
    // The whole message is compared, so the good variables must not be mentioned. Position 0 gets
    // the same wording as one beyond the last item.
    EXPECT_EQ(loadError(file),
              "The damper set-up file " + file.string() +
                  " cannot be loaded:"
                  "\n- cvalvevalue (the position in \"CompressionValve\") is 2.5, not a whole "
                  "number"
                  "\n- cspringvalue (the position in \"CompressionSpring\") is 0, but "
                  "\"CompressionSpring\" has 6 items"
                  "\n- mrstr (the text of \"motionratio\") is a 2x1 char, not one line of text"
                  "\n- ShockData.Speed_1.Velocity.Data has 3 values but "
                  "ShockData.Speed_1.Force.Data has 2");
}

// Texts that no one can type: line breaks in the motion ratio would add lines to the label
// lines of the curve and so to the export block; ESC would reach the terminal.
TEST_F(SetupFolder, TextsWithControlCharactersAreRefusedShownEscaped) {
    const std::filesystem::path file = dir_ / "breaks.mat";
    // The middle dot in externalstr is outside ASCII but no control character, so it must not be
    // reported. The piston text is given its length of 9 because it ends in a zero byte, at which
    // a plain C string would stop.
    mat::write(file, {{"cvalvevalue", mat::Value::scalar(3)},
                      {"cspringvalue", mat::Value::scalar(2)},
                      {"cbleedvalue", mat::Value::scalar(31)},
                      {"chighvalue", mat::Value::scalar(11)},
                      {"rvalvevalue", mat::Value::scalar(3)},
                      {"rspringvalue", mat::Value::scalar(2)},
                      {"rbleedvalue", mat::Value::scalar(31)},
                      {"rhighvalue", mat::Value::scalar(11)},
                      {"mrstr", mat::Value::text("1\r\n\r\n\r\n")},
                      {"internalstr", mat::Value::text("12")},
                      {"externalstr", mat::Value::text("1\u00b72")},
                      {"pistonstr", mat::Value::text(std::string("3\x1b]0;x\a6\0", 9))}});
    // Characters count from 1 and only the first control character is named: in the motion ratio
    // that is the \r after the 1. The values are shown escaped, so the message itself carries no
    // raw control character.
    EXPECT_EQ(loadError(file),
              "The damper set-up file " + file.string() +
                  " cannot be loaded:"
                  "\n- mrstr (the text of \"motionratio\") is '1\\r\\n\\r\\n\\r\\n', whose "
                  "character 2 is a control character, which cannot be typed"
                  "\n- pistonstr (the text of \"piston\") is '3\\e]0;x\\x076\\0', whose "
                  "character 2 is a control character, which cannot be typed");
}

// Save writes no file that Load would refuse: a field holding a line break is named instead.
TEST_F(SetupFolder, SaveRefusesTextsWithControlCharacters) {
    DamperSetup s = startSetup();
    // The \r is the third character, which is the one the message must name.
    s.internalShaft = "12\r\n";
    try {
        writeSetupFile(dir_ / "breaks.mat", s);
        // Reached only when the save did not throw; without it a save that went through would skip
        // the check of the message.
        ADD_FAILURE() << "saved";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("the text of \"internalshaft\" is '12\\r\\n', whose "
                                        "character 3 is a control character"));
    }
    // The refusal must not leave a file of the chosen name behind.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "breaks.mat"));
}

// Any extension that is already there is kept, whatever its case or meaning: "run.v2" counts as
// having the extension ".v2" and gets no ".mat".
TEST(SetupFileName, MatIsAddedToANameWithoutExtension) {
    EXPECT_EQ(withMatExtension("/d/setup"), std::filesystem::path("/d/setup.mat"));
    EXPECT_EQ(withMatExtension("/d/setup.mat"), std::filesystem::path("/d/setup.mat"));
    EXPECT_EQ(withMatExtension("/d/SETUP.MAT"), std::filesystem::path("/d/SETUP.MAT"));
    EXPECT_EQ(withMatExtension("/d/run.v2"), std::filesystem::path("/d/run.v2"));
}

}  // namespace
}  // namespace kav
