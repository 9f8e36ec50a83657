// kavplm-curve: the curve of a set-up file printed as CSV or as an export block, checked
// against the synthesis run directly on the sample working folder; and its errors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include "core/formats/valving_files.h"
#include "make-workdir/sample_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/analysis/target_score.h"
#include "core/formats/car_file.h"
#include "core/formats/export_block.h"
#include "core/formats/finder_request.h"
#include "core/formats/setup_file.h"
#include "core/formats/setup_items.h"
#include "core/matfile/matfile.h"
#include "core/synthesis/damper_synthesis.h"
#include "core/text/shown_text.h"
#include "kavplm-curve/curve_command.h"
#include "temp_folder.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const fs::path sampleFolder = KAV_TEST_WORKDIR;
const fs::path otherWriters = KAV_OTHER_WRITERS_DIR;

using sample::defaultSetup;

CurveRecord directCurve(const DamperSetup& setup, bool si) {
    const ValvingMatrix matrix = loadValvingMatrix(sampleFolder / ValvingMatrix::fileName);
    const BleedData bleed = loadBleedData(sampleFolder / BleedData::fileName);
    return synthesizeCurve(matrix, bleed, setup, 1, UnitFactors::of(si));
}

// The CSV the command must print, formatted with printf.
std::string expectedCsv(const CurveRecord& r) {
    std::string out = "branch,velocity,force\n";
    char line[128];
    for (std::size_t i = 0; i < r.compression_velocity.size(); ++i) {
        std::snprintf(line, sizeof line, "compression,%.17g,%.17g\n", r.compression_velocity[i],
                      r.compression_force[i]);
        out += line;
    }
    for (std::size_t i = 0; i < r.rebound_velocity.size(); ++i) {
        std::snprintf(line, sizeof line, "rebound,%.17g,%.17g\n", r.rebound_velocity[i],
                      r.rebound_force[i]);
        out += line;
    }
    return out;
}

struct Result {
    int status;
    std::string out;
    std::string err;
};

Result runCommand(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = curvecmd::run(args, out, err);
    return {status, out.str(), err.str()};
}

class CurveCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(sampleFolder / ValvingMatrix::fileName))
            << "run the tests through ctest, which makes " << sampleFolder;
        writeSetupFile(defaultFile, defaultSetup());  // positions 3, 2, 31, 11, 3, 2, 31, 11
    }

    testing::TempFolder folder;
    const fs::path defaultFile = folder / "default.mat";
    const std::string workdir = sampleFolder.string();
};

TEST_F(CurveCommand, CsvOfTheDefaultSetupInBothUnitSystems) {
    for (const bool si : {false, true}) {
        std::vector<std::string> args{"--workdir", workdir, defaultFile.string()};
        if (si)
            args.insert(args.begin(), {"--units", "si"});
        const Result r = runCommand(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const CurveRecord expected = directCurve(defaultSetup(), si);
        EXPECT_EQ(r.out, expectedCsv(expected)) << (si ? "SI" : "US");
        EXPECT_THAT(r.out, StartsWith("branch,velocity,force\ncompression,0,0\n"));
    }
}

// A rebound force that is its row's compression force negated is written from that force's
// text; every other one is converted itself. Either way the text is printf's.
TEST(CurveCsv, ReboundForcesMirroringTheCompressionForcesAsPrintfWritesThem) {
    CurveRecord r;
    const double longest = 1.2345678901234567e-300;  // 23 characters
    const double large = 123456.78901234567;
    r.compression_velocity = {0.0, 0.25, 1.5, 2.0, 3.0, 4.0};
    r.compression_force = {0.0, 2.5, longest, large, -4.0, 8.0};
    r.rebound_velocity = {0.0, 0.5, 1.25, 2.5, 3.5, 4.5, 5.5, 6.5};
    // The same numbers negated, one an ulp away, one not negated, and rows beyond.
    r.rebound_force = {0.0, -2.5, -longest, -std::nextafter(large, 1e9), 4.0, -8.0, -9.0, -10.0};
    const std::string csv = curvecmd::curveCsv(r);
    EXPECT_EQ(csv, expectedCsv(r));
    EXPECT_THAT(csv, HasSubstr("\nrebound,1.25,-1.2345678901234568e-300\n"));
    EXPECT_THAT(csv, HasSubstr("\nrebound,2.5,-123456.78901234569\n"));
    EXPECT_THAT(csv, HasSubstr("\nrebound,3.5,4\nrebound,4.5,-8\nrebound,5.5,-9\n"));
}

TEST_F(CurveCommand, OptionsAlsoTakeTheirValueAfterAnEqualsSign) {
    const Result plain = runCommand({"--workdir", workdir, defaultFile.string()});
    const Result us = runCommand({"--units=us", "--workdir=" + workdir, defaultFile.string()});
    ASSERT_EQ(us.status, 0) << us.err;
    EXPECT_EQ(us.out, plain.out);
}

TEST_F(CurveCommand, ExportBlockOfTheDefaultSetupInBothUnitSystems) {
    for (const bool si : {false, true}) {
        const Result r = runCommand(
            {"--export", "--units", si ? "si" : "us", "--workdir", workdir, defaultFile.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, exportBlock(directCurve(defaultSetup(), si), 1, si));
        EXPECT_THAT(r.out,
                    StartsWith("\n   1  Comp:  C3-S2  LSC30 - HSC10  /   Reb:  R3-S2  "
                               "LSR30 - HSR10\n        MR:1    Internal shaft:12    External "
                               "shaft:12    Piston:36\n\n0.000\t"));
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 24);
        EXPECT_EQ(r.out.find('\r'), std::string::npos);
    }
}

// A set-up written by another program: every position becomes the item the main window
// shows there, and the typed texts are used as they stand.
TEST_F(CurveCommand, SetupFromAnotherWriterUsesTheItemsAtItsPositions) {
    const fs::path file = otherWriters / "setup_v6.mat";
    const Result r = runCommand({"--export", "--workdir", workdir, file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const DamperSetup setup{{2, "C2"},  {1, "S1"}, {12, "11"}, {20, "19"}, {4, "R4"}, {3, "S3"},
                            {40, "39"}, {5, "4"},  "1.15",     "0",        "14",      "46"};
    EXPECT_EQ(r.out, exportBlock(directCurve(setup, false), 1, false));
    EXPECT_THAT(r.out, StartsWith("\n   1  Comp:  C2-S1  LSC11 - HSC19  /   Reb:  R4-S3  LSR39 - "
                                  "HSR4\n        MR:1.15    Internal shaft:0    External shaft:14"
                                  "    Piston:46\n"));
}

// The command reads only the cells of the valving matrix that the set-up uses: for every
// valve and spring of both branches (at other high- and low-speed positions than the
// default), its curve is the one computed from the whole matrix, number for number.
TEST_F(CurveCommand, EveryCellOfTheMatrixGivesTheCurveOfTheWholeMatrix) {
    const SetupPopupItems items =
        SetupPopupItems::load(sampleFolder / SetupPopupItems::layoutFileName());
    const ValvingMatrix matrix = loadValvingMatrix(sampleFolder / ValvingMatrix::fileName);
    const BleedData bleed = loadBleedData(sampleFolder / BleedData::fileName);
    const std::size_t valves = items.lists[0].size(), springs = items.lists[1].size();
    for (int valve = 1; valve <= int(valves); ++valve) {
        for (int spring = 1; spring <= int(springs); ++spring) {
            // Compression {valve, spring}, rebound the mirror cell; popups in file order.
            const std::array<int, 8> positions{valve,
                                               spring,
                                               10 + valve,
                                               2 + 3 * valve,
                                               int(valves) + 1 - valve,
                                               int(springs) + 1 - spring,
                                               40 - spring,
                                               30 - 2 * valve};
            DamperSetup setup = defaultSetup();
            for (std::size_t i = 0; i < positions.size(); ++i) {
                const auto p = std::size_t(positions[i]);
                setup.*(setupPopups[i].choice) = {positions[i], items.lists[i].at(p - 1)};
            }
            const fs::path file = folder / "cell.mat";
            writeSetupFile(file, setup);
            const bool si = (valve + spring) % 2 == 0;
            const Result r =
                runCommand({"--units", si ? "si" : "us", "--workdir", workdir, file.string()});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out,
                      expectedCsv(synthesizeCurve(matrix, bleed, setup, 1, UnitFactors::of(si))))
                << "valve " << valve << ", spring " << spring;
        }
    }
}

// 64-bit FNV-1a of a text: a short fingerprint of a long output.
std::uint64_t fingerprint(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325;
    for (const char c : text) {
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3;
    }
    return h;
}

// The outputs for set-up files of other writers, as the command printed them before it read
// only the cells it needs (its size, lines and fingerprint): any number that changes, in any
// digit, changes the fingerprint.
TEST_F(CurveCommand, OutputsOfOtherWritersSetUpsAreUnchanged) {
    struct Case {
        const char* file;
        const char* units;
        bool exportBlock;
        std::size_t bytes, lines;
        std::uint64_t fingerprint;
    };
    const std::vector<Case> cases{
        {"setup_v6.mat", "us", false, 267611, 5616, 0x67c05f3f3cf35536},
        {"setup_v6.mat", "si", false, 271124, 5616, 0x64c8d23941e6c13e},
        {"setup_v6.mat", "us", true, 662, 24, 0x795c83dc2fd9d468},
        {"setup_v6.mat", "si", true, 682, 24, 0xe673882d59a01991},
        {"setup_scipy_compressed.mat", "us", false, 236844, 4926, 0x7e110b528789f5f1},
        {"setup_scipy_compressed.mat", "si", false, 172053, 4926, 0x52ded3cbffc11b56},
        {"setup_scipy_compressed.mat", "us", true, 649, 24, 0x2dd424393befe27e},
        {"setup_v7_compressed_big_endian.mat", "si", false, 271124, 5616, 0x64c8d23941e6c13e},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--units", c.units, "--workdir", workdir,
                                      (otherWriters / c.file).string()};
        if (c.exportBlock) {
            args.insert(args.begin(), "--export");
        }
        const Result r = runCommand(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string what =
            std::string(c.file) + " " + c.units + (c.exportBlock ? " export" : "");
        EXPECT_EQ(r.out.size(), c.bytes) << what;
        EXPECT_EQ(std::size_t(std::count(r.out.begin(), r.out.end(), '\n')), c.lines) << what;
        EXPECT_EQ(fingerprint(r.out), c.fingerprint) << what;
    }
}

struct Failure {
    const char* what;
    std::vector<std::string> args;  // {} stands for the set-up file under test
    int status;
    const char* message;
};

// A set-up file of the default damper with one variable left out or replaced.
fs::path alteredSetup(const fs::path& folder, const std::string& variable,
                      const mat::Value* replacement) {
    const mat::File defaults = mat::File::read(otherWriters / "setup_scipy_compressed.mat");
    std::vector<std::pair<std::string, mat::Value>> vars;
    for (const std::string& name : defaults.names()) {
        if (name != variable) {
            vars.emplace_back(name, defaults.get(name));
        } else if (replacement != nullptr) {
            vars.emplace_back(name, *replacement);
        }
    }
    static int made = 0;  // one file per call: a variable may be altered in several ways
    const fs::path file = folder / ("altered_" + variable + std::to_string(++made) + ".mat");
    mat::write(file, vars);
    return file;
}

TEST_F(CurveCommand, ErrorsSayWhatIsWrongAndPrintNothing) {
    const fs::path noCbleed = alteredSetup(folder.path(), "cbleedvalue", nullptr);
    const fs::path noMr = alteredSetup(folder.path(), "mrstr", nullptr);
    const mat::Value six = mat::Value::scalar(6);
    const fs::path sixthValve = alteredSetup(folder.path(), "cvalvevalue", &six);
    const mat::Value letters = mat::Value::text("x1");
    const fs::path badPiston = alteredSetup(folder.path(), "pistonstr", &letters);
    const mat::Value hugePiston = mat::Value::text("1e300");
    const fs::path hugePistonFile = alteredSetup(folder.path(), "pistonstr", &hugePiston);
    const mat::Value negative = mat::Value::text("-12");
    const fs::path negativeShaft = alteredSetup(folder.path(), "internalstr", &negative);
    const mat::Value tiny = mat::Value::text("1e-307");
    const fs::path tinyRatio = alteredSetup(folder.path(), "mrstr", &tiny);
    const mat::Value hugeRatio = mat::Value::text("1e300");
    const fs::path hugeRatioFile = alteredSetup(folder.path(), "mrstr", &hugeRatio);
    const mat::Value breaks = mat::Value::text("1\r\n\r\n");
    const fs::path brokenRatio = alteredSetup(folder.path(), "mrstr", &breaks);
    // A working folder without bleed data.
    const fs::path noBleed = folder / "no-bleed";
    fs::create_directory(noBleed);
    for (const char* f : {ValvingMatrix::fileName, "kavplm_interface_v20CT.mat"}) {
        fs::copy_file(sampleFolder / f, noBleed / f);
    }
    const std::string d = defaultFile.string();
    const std::vector<Failure> failures{
        {"missing set-up file",
         {"--workdir", workdir, (folder / "none.mat").string()},
         1,
         "none.mat"},
        {"set-up of wrong types",
         {"--workdir", workdir, (otherWriters / "setup_wrong_types.mat").string()},
         1,
         "cvalvevalue (the position in \"CompressionValve\") is the text 'three'"},
        {"no cbleedvalue",
         {"--workdir", workdir, noCbleed.string()},
         1,
         "holds no cbleedvalue (the position in \"LSC\")"},
        {"no mrstr", {"--workdir", workdir, noMr.string()}, 1, "holds no mrstr"},
        {"valve beyond the items",
         {"--workdir", workdir, sixthValve.string()},
         1,
         "cvalvevalue (the position in \"CompressionValve\") is 6, but \"CompressionValve\" has "
         "5 items"},
        {"piston not a number",
         {"--workdir", workdir, badPiston.string()},
         1,
         "\"Piston\" holds \"x1\", which is not a number"},
        {"piston beyond any area",
         {"--workdir", workdir, hugePistonFile.string()},
         1,
         "piston area of the field \"Piston\" (\"1e300\")"},
        {"negative shaft",
         {"--workdir", workdir, negativeShaft.string()},
         1,
         "\"Internal Shaft\" holds \"-12\": a shaft diameter must be 0 or more mm."},
        {"curve beyond any number",
         {"--workdir", workdir, tinyRatio.string()},
         1,
         "The set-up gives no finite curve: the compression force at the wheel is inf"},
        {"curve too small to read between its samples",
         {"--workdir", workdir, hugeRatioFile.string()},
         1,
         "The set-up gives no usable curve: the compression velocity at the wheel is "
         "9.64719e+297 at point 2 of "},
        {"export block of a curve too small to read between its samples",
         {"--workdir", workdir, "--export", hugeRatioFile.string()},
         1,
         "beyond the sizes a curve is computed with (0, or 1e-150 to 1e150). The typed fields: "
         "\"Motion Ratio [W/D]\" \"1e300\""},
        {"line breaks in the motion ratio",
         {"--workdir", workdir, brokenRatio.string()},
         1,
         "mrstr (the text of \"motionratio\") is '1\\r\\n\\r\\n', whose character 2 is a "
         "control character"},
        {"no bleed data", {"--workdir", noBleed.string(), d}, 1, BleedData::fileName},
        {"no working folder",
         {"--workdir", (folder / "nowhere").string(), d},
         1,
         "kavplm_interface_v20CT.mat"},
        {"unknown option", {"--metric", d}, 2, "unknown option '--metric'"},
        {"no set-up file", {"--workdir", workdir}, 2, "the set-up file is missing"},
        {"two set-up files with --export",
         {"--export", d, d},
         2,
         "only one set-up file can be given with --export"},
        {"two set-up files with --car",
         {"--car", "car.json", "--corner", "LF", d, d},
         2,
         "only one set-up file can be given with --car"},
        {"units without value", {d, "--units"}, 2, "--units needs a value"},
        {"unknown units", {"--units", "metric", d}, 2, "--units takes us or si, not 'metric'"},
        {"units twice", {"--units", "si", "--units", "us", d}, 2, "--units is given twice"},
    };
    for (const Failure& f : failures) {
        const Result r = runCommand(f.args);
        EXPECT_EQ(r.status, f.status) << f.what;
        EXPECT_EQ(r.out, "") << f.what;
        EXPECT_THAT(r.err, StartsWith("kavplm-curve: ")) << f.what;
        EXPECT_THAT(r.err, HasSubstr(f.message)) << f.what;
        if (f.status == 2) {
            EXPECT_THAT(r.err, HasSubstr("usage: kavplm-curve [--workdir DIR] [--units us|si] "
                                         "[--export] SETUPFILE\n"))
                << f.what;
        }
    }
}

TEST_F(CurveCommand, HelpPrintsTheUsage) {
    const Result r = runCommand({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, StartsWith("usage: kavplm-curve "));
    EXPECT_EQ(r.err, "");
}

// The program itself, as a script runs it: exit status, standard output and error.
Result runProgram(const std::string& arguments, const fs::path& errFile) {
    const std::string command =
        std::string("'") + KAV_CURVE_PROGRAM + "' " + arguments + " 2>'" + errFile.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {-1, "", "popen failed"};
    std::string out;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    const int status = pclose(pipe);
    std::ifstream err(errFile);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out,
            std::string(std::istreambuf_iterator<char>(err), {})};
}

TEST_F(CurveCommand, TheProgramPrintsTheCurveAndExitsWithItsStatus) {
    const Result ok =
        runProgram("--units si --workdir '" + workdir + "' '" + defaultFile.string() + "'",
                   folder / "err.txt");
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, expectedCsv(directCurve(defaultSetup(), true)));
    EXPECT_EQ(ok.err, "");

    const Result missing = runProgram("--workdir '" + workdir + "' nothing.mat", folder / "e1");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_THAT(missing.err, HasSubstr("nothing.mat"));

    const Result usage = runProgram("", folder / "e2");
    EXPECT_EQ(usage.status, 2);
    EXPECT_THAT(usage.err, HasSubstr("usage: kavplm-curve"));
}

// The program writes to its descriptors itself: a full disk or a closed output is said on
// the error stream with status 1, and the header and the rows reach a pipe whole.
TEST_F(CurveCommand, TheProgramSaysWhenItsOutputCannotBeWritten) {
    const std::string args = "--workdir '" + workdir + "' '" + defaultFile.string() + "'";
    for (const char* redirect : {" >/dev/full", " >&-"}) {
        const Result r = runProgram(args + redirect, folder / "err.txt");
        EXPECT_EQ(r.status, 1) << redirect;
        EXPECT_EQ(r.err, "kavplm-curve: the output could not be written.\n") << redirect;
    }
    const Result several = runProgram(
        args + " '" + defaultFile.string() + "' nothing.mat >/dev/full", folder / "err2.txt");
    EXPECT_EQ(several.status, 1);
    EXPECT_THAT(several.err, HasSubstr("nothing.mat"));
    EXPECT_THAT(several.err, HasSubstr("kavplm-curve: the output could not be written.\n"));
    const Result help = runProgram("--help >/dev/full", folder / "err3.txt");
    EXPECT_EQ(help.status, 1);
}

// ---- several set-up files in one plain call ----

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The rows of a curve's CSV, without its header, each after the field `setup` and a comma.
std::string rowsAfter(const std::string& setup, const CurveRecord& r) {
    const std::string csv = expectedCsv(r);
    std::string out;
    for (std::size_t from = csv.find('\n') + 1; from < csv.size();) {
        const std::size_t end = csv.find('\n', from) + 1;
        out += setup + "," + csv.substr(from, end - from);
        from = end;
    }
    return out;
}

// One CSV for several set-ups: each curve's rows as the single call prints them, after the
// set-up file's path as given (quoted when it holds a comma); set-ups using other cells of the
// valving matrix each get their own curve.
TEST_F(CurveCommand, SeveralSetUpFilesInOneCsvWithTheirPaths) {
    const SetupPopupItems items =
        SetupPopupItems::load(sampleFolder / SetupPopupItems::layoutFileName());
    DamperSetup other = defaultSetup();  // compression C1-S3, rebound R5-S1, piston 46
    for (const auto& [popup, position] : {std::pair{0, 1}, {1, 3}, {4, 5}, {5, 1}}) {
        other.*(setupPopups[std::size_t(popup)].choice) = {
            position, items.lists[std::size_t(popup)].at(std::size_t(position - 1))};
    }
    other.piston = "46";
    const fs::path otherFile = folder / "other, \"piston\".mat";
    writeSetupFile(otherFile, other);
    const std::string d = defaultFile.string();
    for (const bool si : {false, true}) {
        SCOPED_TRACE(si ? "SI" : "US");
        const Result r = runCommand(
            {"--units", si ? "si" : "us", "--workdir", workdir, d, otherFile.string(), d});
        ASSERT_EQ(r.status, curvecmd::exitOk) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string ownRows = rowsAfter(d, directCurve(defaultSetup(), si));
        EXPECT_EQ(r.out,
                  "setup,branch,velocity,force\n" + ownRows +
                      rowsAfter("\"" + folder.path().string() + "/other, \"\"piston\"\".mat\"",
                                directCurve(other, si)) +
                      ownRows);
    }
}

TEST_F(CurveCommand, SeveralSetUpFilesNameABadOneAndStillPrintTheOthers) {
    const fs::path broken = folder / "broken.mat";
    std::ofstream(broken) << "not a MAT-file";
    const mat::Value hugeRatio = mat::Value::text("1e300");
    const fs::path hugeRatioFile = alteredSetup(folder.path(), "mrstr", &hugeRatio);
    const mat::Value six = mat::Value::scalar(6);
    const fs::path sixthValve = alteredSetup(folder.path(), "cvalvevalue", &six);
    const fs::path missing = folder / "a" / "missing.mat";
    const std::string d = defaultFile.string();
    const Result r = runCommand({"--workdir", workdir, broken.string(), d, missing.string(),
                                 hugeRatioFile.string(), sixthValve.string(), d});
    EXPECT_EQ(r.status, curvecmd::exitFailure);
    const std::string ownRows = rowsAfter(d, directCurve(defaultSetup(), false));
    EXPECT_EQ(r.out, "setup,branch,velocity,force\n" + ownRows + ownRows);
    const std::vector<std::string> errors = splitLines(r.err);
    const struct {
        fs::path file;
        std::string message;
    } named[] = {
        {broken, "cannot be loaded"},
        {missing, "cannot be loaded"},
        {hugeRatioFile, "is left out: The set-up gives no usable curve"},
        {sixthValve, "is 6, but \"CompressionValve\" has 5 items"},
    };
    ASSERT_EQ(errors.size(), std::size(named)) << r.err;
    for (std::size_t i = 0; i < errors.size(); ++i) {
        EXPECT_THAT(errors[i], StartsWith("kavplm-curve: "));
        EXPECT_THAT(errors[i], HasSubstr(named[i].file.string()));
        EXPECT_THAT(errors[i], HasSubstr(named[i].message));
    }

    // None gives a curve: nothing printed, each named.
    const Result none = runCommand({"--workdir", workdir, broken.string(), missing.string()});
    EXPECT_EQ(none.status, curvecmd::exitFailure);
    EXPECT_EQ(none.out, "");
    EXPECT_THAT(splitLines(none.err),
                ::testing::ElementsAre(HasSubstr(broken.string()), HasSubstr(missing.string())));
    // A working folder without its files: one message, nothing printed.
    const Result nowhere = runCommand({"--workdir", (folder / "nowhere").string(), d, d});
    EXPECT_EQ(nowhere.status, curvecmd::exitFailure);
    EXPECT_EQ(nowhere.out, "");
    EXPECT_THAT(nowhere.err, HasSubstr("kavplm_interface_v20CT.mat"));
}

// ---- --match: the set-up finder ----

// The default set-up's curve at the force table's velocities, as an import table.
fs::path defaultCurveTable(const testing::TempFolder& folder) {
    const CurveRecord r = directCurve(defaultSetup(), false);
    std::string table;
    for (double v : {1.0, 2.0, 3.0, 5.0, 10.0}) {
        char line[128];
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", v,
                      *forceAtVelocity(r.compression_velocity, r.compression_force, v),
                      *forceAtVelocity(r.rebound_velocity, r.rebound_force, v));
        table += line;
    }
    const fs::path file = folder / "target.txt";
    std::ofstream(file) << table;
    return file;
}

TEST_F(CurveCommand, MatchFindsTheSetUpWhoseCurveIsTheTarget) {
    const fs::path target = defaultCurveTable(folder);
    const Result r = runCommand(
        {"--workdir", workdir, "--match", target.string(), "--top", "2", defaultFile.string()});
    ASSERT_EQ(r.status, curvecmd::exitOk) << r.err;
    const std::vector<std::string> lines = splitLines(r.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "branch,rank,valve,spring,hs,ls,rms,max_difference");
    EXPECT_EQ(lines[1], "compression,1,C3,S2,10,30,0,0");
    EXPECT_THAT(lines[2], StartsWith("compression,2,"));
    EXPECT_EQ(lines[3], "rebound,1,R3,S2,10,30,0,0");
    EXPECT_THAT(lines[4], StartsWith("rebound,2,"));
}

TEST_F(CurveCommand, MatchOfSeveralSetUpFilesInOneCsvWithTheirNames) {
    const fs::path target = defaultCurveTable(folder);
    const fs::path bigPiston = folder / "big, piston.mat";
    DamperSetup bigger = defaultSetup();
    bigger.piston = "46";
    writeSetupFile(bigPiston, bigger);
    const Result r = runCommand({"--workdir", workdir, "--match=" + target.string(), "--top=1",
                                 "--range", "0:5", defaultFile.string(), bigPiston.string()});
    ASSERT_EQ(r.status, curvecmd::exitOk) << r.err;
    const std::vector<std::string> lines = splitLines(r.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "setup,branch,rank,valve,spring,hs,ls,rms,max_difference");
    // The path as given, so that a/s6.mat and b/s6.mat stay apart.
    const std::string d = defaultFile.string();
    const std::string b = "\"" + bigPiston.string() + "\"";
    EXPECT_EQ(lines[1], d + ",compression,1,C3,S2,10,30,0,0");
    EXPECT_EQ(lines[2], d + ",rebound,1,R3,S2,10,30,0,0");
    EXPECT_THAT(lines[3], StartsWith(b + ",compression,1,"));
    EXPECT_THAT(lines[3], ::testing::Not(::testing::EndsWith(",0,0")));
    EXPECT_THAT(lines[4], StartsWith(b + ",rebound,1,"));
}

TEST_F(CurveCommand, MatchNamesABadSetUpFileAndStillSearchesTheOthers) {
    const fs::path target = defaultCurveTable(folder);
    const fs::path broken = folder / "broken.mat";
    std::ofstream(broken) << "not a MAT-file";
    const mat::Value hugeRatio = mat::Value::text("1e300");
    const fs::path hugeRatioFile = alteredSetup(folder.path(), "mrstr", &hugeRatio);
    const fs::path missing = folder / "a" / "missing.mat";
    const Result r = runCommand({"--workdir", workdir, "--match", target.string(), "--top", "1",
                                 broken.string(), defaultFile.string(), missing.string(),
                                 hugeRatioFile.string(), defaultFile.string()});
    EXPECT_EQ(r.status, curvecmd::exitFailure);
    const std::vector<std::string> lines = splitLines(r.out);
    const std::string d = defaultFile.string();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "setup,branch,rank,valve,spring,hs,ls,rms,max_difference",
                         d + ",compression,1,C3,S2,10,30,0,0", d + ",rebound,1,R3,S2,10,30,0,0",
                         d + ",compression,1,C3,S2,10,30,0,0", d + ",rebound,1,R3,S2,10,30,0,0"}));
    const std::vector<std::string> errors = splitLines(r.err);
    ASSERT_EQ(errors.size(), 3u) << r.err;
    const struct {
        fs::path file;
        std::string message;
    } named[] = {
        {broken, "cannot be loaded"},
        {missing, "cannot be loaded"},
        {hugeRatioFile, "is left out: The motion ratio \"1e300\" with the piston"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_THAT(errors[i], StartsWith("kavplm-curve: "));
        EXPECT_THAT(errors[i], HasSubstr(named[i].file.string()));
        EXPECT_THAT(errors[i], HasSubstr(named[i].message));
    }
}

// A file holding `text`.
fs::path textFile(const testing::TempFolder& folder, const std::string& name,
                  const std::string& text) {
    const fs::path file = folder / name;
    std::ofstream(file) << text;
    return file;
}

std::string fileText(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(CurveCommand, MatchSaysWhatItLeftOutForReachAndWhichRangeRanksIt) {
    // A row beyond the end of the default set-up's compression curve leaves it out, and the
    // range the line suggests ranks it first again.
    const std::string own = fileText(defaultCurveTable(folder));
    const double end = directCurve(defaultSetup(), false).compression_velocity.back();
    const double past = std::floor(end) + 1.5;
    const fs::path beyond =
        textFile(folder, "beyond.txt", own + std::to_string(past) + " 560 -1000\n");
    const Result r = runCommand(
        {"--workdir", workdir, "--match", beyond.string(), "--top", "1", defaultFile.string()});
    EXPECT_EQ(r.status, curvecmd::exitOk) << r.err;
    EXPECT_THAT(r.out, ::testing::Not(HasSubstr("compression,1,C3,S2,10,30")));
    const std::vector<std::string> errors = splitLines(r.err);
    ASSERT_GE(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::MatchesRegex(
                               "kavplm-curve: [0-9,]+ of 24,300 compression combinations stop "
                               "below [0-9.]+ inches/s \\(the farthest reaches ([0-9.]+)\\); "
                               "--range 0:([0-9.]+) ranks them"));
    EXPECT_THAT(errors[0], HasSubstr(" stop below " + messageNumber(past) + " inches/s"));
    const std::string range = errors[0].substr(
        errors[0].find("--range ") + 8, errors[0].find(" ranks") - errors[0].find("--range ") - 8);
    const double reach = std::stod(range.substr(2));
    EXPECT_GE(reach, end);
    EXPECT_LT(reach, past);
    const Result again = runCommand({"--workdir", workdir, "--match", beyond.string(), "--top", "1",
                                     "--range", range, defaultFile.string()});
    EXPECT_EQ(again.status, curvecmd::exitOk) << again.err;
    EXPECT_THAT(again.out, HasSubstr("compression,1,C3,S2,10,30,0,0\n"));

    // Beyond every curve: the header alone, a line per branch and the status that says so.
    const fs::path far = textFile(folder, "far.txt", own + "40 560 -1000\n");
    const Result none = runCommand(
        {"--workdir", workdir, "--match", far.string(), "--top", "1", defaultFile.string()});
    EXPECT_EQ(none.status, curvecmd::exitNothingRanked);
    EXPECT_EQ(none.out, "branch,rank,valve,spring,hs,ls,rms,max_difference\n");
    const std::vector<std::string> lines = splitLines(none.err);
    ASSERT_EQ(lines.size(), 2u) << none.err;
    EXPECT_THAT(lines[0], StartsWith("kavplm-curve: 24,300 of 24,300 compression combinations "
                                     "stop below 40 inches/s (the farthest reaches "));
    EXPECT_THAT(lines[1], StartsWith("kavplm-curve: 24,300 of 24,300 rebound combinations "
                                     "stop below 40 inches/s (the farthest reaches "));
}

TEST_F(CurveCommand, MatchRefusesATargetItCannotRankTruly) {
    const struct {
        std::string what;
        std::string table;
        int row;  // the row named before the message; 0: none
        std::string message;
        std::string absent;
    } cases[] = {
        {"decimal commas", "0,250\t34,42799\t-8,78597\n1,000\t60,5\t-20,25\n", 0,
         " has 6 numbers per row; the set-up finder takes exactly three: velocity, compression "
         "force and rebound force at the wheel. The numbers look written with decimal commas "
         "(\"0,250\"), and a comma separates numbers: write a decimal point instead.",
         "Row"},
        {"four numbers", "1 70 -90 4\n2 120 -160 4\n", 0, " has 4 numbers per row",
         "decimal commas"},
        {"two numbers", "1, 70\n2, 120\n", 0, " has 2 numbers per row", "decimal commas"},
        {"negative velocity", "1 70 -90\n-2 120 -160\n", 2,
         ": the velocity -2 is negative; velocities are 0 or more in both branches, as plotted.",
         ""},
        {"positive rebound force", "1 70 -90\n2 120 160\n", 2,
         ": the rebound force 160 is positive; rebound forces are negative, as plotted.", ""},
        {"negative compression force", "1 -70 -90\n", 1,
         ": the compression force -70 is negative; compression forces are positive, as plotted.",
         ""},
        {"force beyond any score", "1 70 -90\n2 1e200 -160\n", 2,
         ": the compression force 1e+200 is beyond any damper; target numbers are at most 1e150 "
         "in size.",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = textFile(folder, "target.txt", c.table);
        const Result r =
            runCommand({"--workdir", workdir, "--match", file.string(), defaultFile.string()});
        EXPECT_EQ(r.status, curvecmd::exitFailure);
        EXPECT_EQ(r.out, "");
        const std::string named = c.row == 0 ? "kavplm-curve: The target file " + file.string()
                                             : "kavplm-curve: Row " + std::to_string(c.row) +
                                                   " of the target file " + file.string();
        EXPECT_EQ(r.err.substr(0, named.size() + c.message.size()), named + c.message);
        if (!c.absent.empty()) {
            EXPECT_THAT(r.err, ::testing::Not(HasSubstr(c.absent)));
        }
    }
    // A motion ratio that puts the curves at the wheel out of reach of any score.
    const mat::Value hugeRatio = mat::Value::text("1e300");
    const fs::path hugeRatioFile = alteredSetup(folder.path(), "mrstr", &hugeRatio);
    const fs::path own = defaultCurveTable(folder);
    const Result r =
        runCommand({"--workdir", workdir, "--match", own.string(), hugeRatioFile.string()});
    EXPECT_EQ(r.status, curvecmd::exitFailure);
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err,
                HasSubstr("The motion ratio \"1e300\" with the piston \"36\" and the shafts"));
    EXPECT_THAT(r.err, HasSubstr("scale the curves at the wheel by 3.93701e+301, beyond the sizes "
                                 "a curve is computed with (0, or 1e-150 to 1e150)."));
}

TEST_F(CurveCommand, MatchErrorsSayWhatIsWrongAndPrintNothing) {
    const fs::path target = defaultCurveTable(folder);
    const fs::path words = folder / "words.txt";
    std::ofstream(words) << "velocity compression rebound\n1 2 3\n";
    const std::string d = defaultFile.string();
    const std::string t = target.string();
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--match", t, "--top", "0", d}, curvecmd::exitUsage, "--top takes a whole number"},
        {{"--match", t, "--range", "5:2", d}, curvecmd::exitUsage, "--range takes VMIN:VMAX"},
        {{"--match", t, "--range", "5", d}, curvecmd::exitUsage, "--range takes VMIN:VMAX"},
        {{"--match", t, "--export", d}, curvecmd::exitUsage, "cannot be given together"},
        {{"--top", "3", d}, curvecmd::exitUsage, "--top needs --match"},
        {{"--export", d, d},
         curvecmd::exitUsage,
         "only one set-up file can be given with --export"},
        {{"--match", t}, curvecmd::exitUsage, "the set-up file is missing"},
        {{"--match", (folder / "none.txt").string(), d}, curvecmd::exitFailure, "none.txt"},
        {{"--match", words.string(), d}, curvecmd::exitFailure, "'velocity' is not a number"},
        {{"--match", t, "--range", "20:30", d}, curvecmd::exitFailure, "no velocity inside"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--workdir", workdir});
        const Result r = runCommand(args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(r.out, "");
    }
}

// ---- the car: --car CARFILE --corner C, --match car:CARFILE:C ----

// 300 kg on 30 N/mm at every corner, no tyre rate: c_crit 6000 N s/m. RR has targets of its
// own.
Car testCar() {
    Car car;
    car.units = UnitSystem::SI;
    for (CornerSpec& c : car.corners) {
        c = {300, 30, std::nullopt, std::nullopt};
    }
    car.targets = DampingTargets{0.05, {0.7, 0.35}, {0.9, 0.5}};
    car.corner(Corner::RR).targets = DampingTargets{0.04, {0.6, 0.3}, {0.8, 0.45}};
    return car;
}

fs::path carFile(const testing::TempFolder& folder, const char* name, const Car& car) {
    const fs::path file = folder / name;
    writeCarFile(file, car);
    return file;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, ',');) {
        out.push_back(f);
    }
    if (!line.empty() && line.back() == ',') {
        out.emplace_back();
    }
    return out;
}

// Every row of the plain CSV with the ratio |F| / (c_crit v) in N and m/s added, in either
// units, from a car file in either units.
TEST_F(CurveCommand, CarAddsTheCornersDampingRatioToEveryRow) {
    const fs::path siCar = carFile(folder, "si.json", testCar());
    const fs::path usCar = carFile(folder, "us.json", carInUnits(testCar(), UnitSystem::US));
    for (const bool si : {false, true}) {
        const UnitFactors units = UnitFactors::of(si);
        const std::vector<std::string> plain = splitLines(
            runCommand({"--units", si ? "si" : "us", "--workdir", workdir, defaultFile.string()})
                .out);
        for (const fs::path& car : {siCar, usCar}) {
            SCOPED_TRACE(car.filename().string() + (si ? " --units si" : " --units us"));
            const Result r = runCommand({"--units", si ? "si" : "us", "--workdir", workdir, "--car",
                                         car.string(), "--corner", "LF", defaultFile.string()});
            ASSERT_EQ(r.status, 0) << r.err;
            const std::vector<std::string> lines = splitLines(r.out);
            ASSERT_EQ(lines.size(), plain.size());
            EXPECT_EQ(lines[0], "branch,velocity,force,damping_ratio");
            EXPECT_EQ(lines[1], plain[1] + ",");  // at rest: no ratio
            int atRest = 0;
            for (std::size_t i = 1; i < lines.size(); ++i) {
                const std::vector<std::string> f = fields(lines[i]);
                ASSERT_EQ(f.size(), 4u) << lines[i];
                ASSERT_EQ(lines[i].substr(0, plain[i].size() + 1), plain[i] + ",");
                const double v = std::stod(f[1]) / units.velocity, force = std::stod(f[2]);
                if (v == 0.0) {
                    EXPECT_EQ(f[3], "");
                    ++atRest;
                    continue;
                }
                const double expected = std::abs(force * units.force) / (6000.0 * v);
                ASSERT_NEAR(std::stod(f[3]), expected, 1e-9 * expected) << lines[i];
            }
            EXPECT_EQ(atRest, 2);  // the first sample of each branch
        }
    }
}

// The car target written as an import table with 17 digits gives the same output.
TEST_F(CurveCommand, MatchACarTargetAsTheSameForcesInATable) {
    const fs::path car = carFile(folder, "car.json", carInUnits(testCar(), UnitSystem::US));
    for (const char* corner : {"LF", "RR"}) {
        SCOPED_TRACE(corner);
        const FinderTarget t =
            targetOfCar(testCar(), *cornerOfName(corner), UnitSystem::SI, 0.0, 0.25);
        std::string table;
        for (std::size_t i = 0; i < t.compression.size(); ++i) {
            char line[128];
            std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", t.compression[i].velocity,
                          t.compression[i].force, t.rebound[i].force);
            table += line;
        }
        const fs::path tableFile = folder / "car-target.txt";
        std::ofstream(tableFile) << table;
        const std::vector<std::string> common{"--workdir", workdir,   "--units",
                                              "si",        "--range", "0:0.25",
                                              "--top",     "3",       defaultFile.string()};
        std::vector<std::string> byCar = common, byTable = common;
        byCar.insert(byCar.begin(), {"--match", "car:" + car.string() + ":" + corner});
        byTable.insert(byTable.begin(), {"--match", tableFile.string()});
        const Result a = runCommand(byCar), b = runCommand(byTable);
        ASSERT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(splitLines(a.out).size(), 7u);
        // The car file is in US units, the output in SI: only rounding may differ.
        const std::vector<std::string> la = splitLines(a.out), lb = splitLines(b.out);
        ASSERT_EQ(la.size(), lb.size());
        for (std::size_t i = 1; i < la.size(); ++i) {
            const std::vector<std::string> fa = fields(la[i]), fb = fields(lb[i]);
            EXPECT_EQ(std::vector<std::string>(fa.begin(), fa.begin() + 6),
                      std::vector<std::string>(fb.begin(), fb.begin() + 6));
            EXPECT_NEAR(std::stod(fa[6]), std::stod(fb[6]), 1e-9 * std::stod(fb[6]) + 1e-12);
        }
    }
}

TEST_F(CurveCommand, CarErrorsSayWhatIsWrongAndPrintNothing) {
    const std::string car = carFile(folder, "car.json", testCar()).string();
    const fs::path broken = folder / "broken.json";
    std::ofstream(broken) << carFileText(testCar()).replace(carFileText(testCar()).find("300"), 3,
                                                            "-300");
    const std::string d = defaultFile.string();
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--car", car, d}, curvecmd::exitUsage, "--car needs --corner"},
        {{"--corner", "LF", d}, curvecmd::exitUsage, "--corner needs --car"},
        {{"--car", car, "--corner", "FL", d},
         curvecmd::exitUsage,
         "--corner takes the corner LF, RF, LR or RR, not 'FL'"},
        {{"--car", car, "--corner", "LF", "--export", d},
         curvecmd::exitUsage,
         "--car cannot be given with --export"},
        {{"--match", "car:" + car + ":LF", d},
         curvecmd::exitUsage,
         "a car target needs --range VMIN:VMAX"},
        {{"--match", "car:" + car + ":XX", "--range", "0:10", d}, curvecmd::exitUsage, "not 'XX'"},
        {{"--match", "car:" + car, "--range", "0:10", d},
         curvecmd::exitUsage,
         "takes car:CARFILE:C"},
        {{"--car", broken.string(), "--corner", "RR", d},
         curvecmd::exitFailure,
         "corners.LF.sprung_mass must be above 0, not -300."},
        {{"--match", "car:" + (folder / "none.json").string() + ":LF", "--range", "0:10", d},
         curvecmd::exitFailure,
         "none.json"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--workdir", workdir});
        const Result r = runCommand(args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace kav
