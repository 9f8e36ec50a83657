// Import and Export: the export block as it lands in data/export.txt, refusals that leave the
// file as it was, and imported tables drawn for comparison or refused with the file and line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QWidget>
#include <array>
#include <cstdio>
#include <sstream>

#include "core/file_bytes.h"
#include "fresh_settings.h"
#include "program.h"
#include "test_files.h"
#include "wheel_samples.h"

namespace kav::test {
namespace {

using ::testing::HasSubstr;

// The 20 velocities that get a row in an export block in US units, closely spaced near zero and
// wider towards 10. Every value is a multiple of 0.25, so three decimals hold it exactly and it
// reads back as the same double; the import test below relies on that when it compares velocities
// with no tolerance.
constexpr std::array<double, 20> usSamples = {0,   0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 2.25,
                                              2.5, 2.75, 3,   3.5,  4, 4.5,  5,   6,    8, 10};
// The same 20 rows for SI units: steps of 0.005 up to 0.04, 0.01 up to 0.1, 0.025 up to 0.2, then
// 0.25. The smallest step needs all three decimals of the velocity column.
constexpr std::array<double, 20> siSamples = {0,     0.005, 0.01, 0.015, 0.02, 0.025, 0.03,
                                              0.035, 0.04,  0.05, 0.06,  0.07, 0.08,  0.09,
                                              0.1,   0.125, 0.15, 0.175, 0.2,  0.25};

std::filesystem::path exportFile(const Program& p) {
    return p.folder() / "data" / "export.txt";
}

// The block of curve `r` written out from the rule, in the units given.
std::string expectedBlock(const CurveRecord& r, bool si) {
    // The factors come from `si`, not from the record, so one stored curve can be written out in
    // either unit system. The caller passes the units in force when Export is pressed.
    const UnitFactors u = UnitFactors::of(si);
    const Branch c = compressionAtWheel(r, u);
    const Branch b = reboundAtWheel(r, u);
    // The leading newline makes the first line of the block blank, then come the two names
    // indented by three blanks and another blank line. That is four lines before the first row of
    // numbers.
    std::string out = "\n   " + r.curveID1 + "\n   " + r.curveID2 + "\n\n";
    for (double v : si ? siSamples : usSamples) {
        char row[200];
        // One row is velocity, compression force and rebound force, separated by tabs. The
        // velocity has 3 decimals and the forces 5, and both forces are looked up at the same
        // velocity, each in its own branch.
        std::snprintf(row, sizeof row, "%.3f\t%.5f\t%.5f\n", v, firstAbove(c, v), firstAbove(b, v));
        out += row;
    }
    return out;
}

// Splits at newlines only, so a carriage return would stay at the end of its line. The newline
// that ends the text adds no empty last line, so one export block gives 4 + 20 = 24 lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The parameter is true for SI units and false for US units.
class ExportInUnits : public ::testing::TestWithParam<bool> {};

TEST_P(ExportInUnits, AppendsTheChosenCurveByteForByteAndASecondExportAppendsAgain) {
    const bool si = GetParam();
    Program p;
    selectUnits(p, si);
    p.press("view");
    // The second curve gets another motion ratio and compression valve, so the two stored curves
    // come from different set-ups and the chosen number matters.
    p.controls.setText("motionratio", "1.15");
    p.controls.setPosition("CompressionValve", 4);
    p.press("view");
    p.controls.setText("plotindex", "2");
    p.press("export");
    // The message after << is evaluated only when the assertion fails, and then the list holds at
    // least one error, so front() is not called on an empty list.
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();

    const std::string first = readFileBytes(exportFile(p));
    // Equality with a single block also shows that the export file starts out empty: anything
    // already in it would come before the block.
    EXPECT_EQ(first, expectedBlock(p.state.curve(2), si));
    const std::vector<std::string> lines = linesOf(first);
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[1], "   " + p.state.curve(2).curveID1);
    EXPECT_THAT(lines[4], ::testing::StartsWith("0.000\t"));
    EXPECT_THAT(lines[5], ::testing::StartsWith(si ? "0.005\t" : "0.250\t"));
    EXPECT_THAT(lines[23], ::testing::StartsWith(si ? "0.250\t" : "10.000\t"));
    // The first row holds the first sample above zero, not the damper at rest.
    EXPECT_NE(lines[4], "0.000\t0.00000\t0.00000");
    EXPECT_EQ(first.find('\r'), std::string::npos);
    // The pause is read after exactly one export. The next two checks cover what the export must
    // put back: the arrow cursor and the main window as current figure.
    EXPECT_EQ(p.ui.pausedMilliseconds, 800);
    EXPECT_EQ(p.window(1).cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(p.figures.current(), 1);

    p.controls.setText("plotindex", "1");
    p.press("export");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    // The whole file is compared, so the second export must leave the first block untouched and
    // add its own directly behind it, with no separator beyond the block's own leading newline.
    EXPECT_EQ(readFileBytes(exportFile(p)), first + expectedBlock(p.state.curve(1), si));
}

INSTANTIATE_TEST_SUITE_P(UsAndSi, ExportInUnits, ::testing::Values(false, true),
                         [](const auto& unit) { return unit.param ? "SI" : "US"; });

// The curve is stored while US units are selected and the switch to SI comes before the export.
// plotindex is not set here, so the test also relies on its start value naming curve 1.
TEST(Export, ACurvePlottedInUsUnitsIsWrittenInTheUnitsInForceWhenExported) {
    Program p;
    p.press("view");
    selectUnits(p, true);
    p.press("export");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    EXPECT_EQ(readFileBytes(exportFile(p)), expectedBlock(p.state.curve(1), true));
}

TEST(Export, RefusalsNameTheReasonAndLeaveTheFileByteIdentical) {
    Program p;
    p.press("view");
    p.press("view");
    p.press("export");
    p.controls.setText("motionratio", "0.05");  // a curve that stays slow at the wheel
    p.press("view");
    // Plotting the slow curve is no error in itself. It is stored as curve 3, and only its export
    // is refused further down.
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    // Taken after one successful export, so the file has content that a refused export could
    // damage.
    const std::string before = readFileBytes(exportFile(p));
    const int pausedBefore = p.ui.pausedMilliseconds;

    // The first entry is a proper whole number, one past the three stored curves, and gets a
    // message with the count. The others are not curve numbers at all and are quoted back as
    // typed.
    const std::pair<const char*, const char*> refused[] = {
        {"4", "Curve 4 is not stored: 3 curves are plotted."},
        {"0", "'0' is not a curve number"},
        {"1.5", "'1.5' is not a curve number"},
        {"two", "'two' is not a curve number"},
        {"", "'' is not a curve number"},
    };
    for (const auto& [index, message] : refused) {
        // Cleared on each round so that the count of one below belongs to this press alone.
        p.ui.errors.clear();
        p.controls.setText("plotindex", index);
        p.press("export");
        ASSERT_EQ(p.ui.errors.size(), 1u) << index;
        EXPECT_THAT(p.ui.errors[0], HasSubstr(message));
        EXPECT_EQ(readFileBytes(exportFile(p)), before) << index;
    }
    EXPECT_EQ(p.ui.pausedMilliseconds, pausedBefore);  // refused before the wait

    p.ui.errors.clear();
    // Unlike the numbers above, 3 names a stored curve, so this refusal depends on the curve
    // itself. The file must still be unchanged, which rules out a block written in part before the
    // problem is found, and the cursor must be the arrow again.
    p.controls.setText("plotindex", "3");
    p.press("export");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_THAT(p.ui.errors[0], HasSubstr("Curve 3 cannot be exported in US units."));
    EXPECT_EQ(readFileBytes(exportFile(p)), before);
    EXPECT_EQ(p.window(1).cursor().shape(), Qt::ArrowCursor);
}

TEST(Export, AMissingExportFileIsNotCreatedAndTheMessageSaysWhereItBelongs) {
    Program p;
    p.press("view");
    // Program supplies the export file, as the other tests export without making one, so it has to
    // be deleted to get this case.
    std::filesystem::remove(exportFile(p));
    p.press("export");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_THAT(p.ui.errors[0], HasSubstr(exportFile(p).string()));
    EXPECT_THAT(p.ui.errors[0], HasSubstr("does not exist"));
    EXPECT_FALSE(std::filesystem::exists(exportFile(p)));
}

TEST(Import, TwoRowsWithCommasAndBlanksAreDrawnAsTheyStandInReplacingAxes) {
    // Both are declared before Program so that they are in place when it starts, and they outlive
    // it because locals are destroyed in reverse order.
    const FreshSettings settings;
    const FreshHome home;
    Program p;
    answerWith(p, writeFile(p.folder() / "curves" / "two.txt", "0, 0, 0\n1.5, 120, -80\n"));
    p.press("import");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();

    ASSERT_EQ(p.ui.dialogs.size(), 1u);
    EXPECT_EQ(p.ui.dialogs[0].title, "Select an Import File...");
    // The first dialog for a text table opens in the user's documents.
    EXPECT_EQ(p.ui.dialogs[0].folder, home.documents() / "");
    EXPECT_EQ(p.ui.dialogs[0].pattern, "*.txt");
    // Appending an empty name gives the path a trailing separator. Path comparison counts that
    // separator, so without it the folders would not be equal.
    EXPECT_EQ(p.state.pn, p.folder() / "curves" / "");
    EXPECT_EQ(*p.state.fn, "two.txt");

    ASSERT_EQ(p.state.import.rows(), 2u);
    ASSERT_EQ(p.state.import.cols(), 3u);
    // The values are held row by row: velocity, compression force, rebound force. Columns 2 and 3
    // are each drawn against column 1, which gives the two lines checked below.
    EXPECT_EQ(p.state.import.values(), (std::vector<double>{0, 0, 0, 1.5, 120, -80}));
    const auto lines = p.state.plothandle->lines();
    ASSERT_EQ(lines.size(), 2u);  // nothing was plotted: the first line cleared the axes
    EXPECT_EQ(lines[0].x, (Vector{0, 1.5}));
    EXPECT_EQ(lines[0].y, (Vector{0, 120}));
    EXPECT_EQ(lines[1].y, (Vector{0, -80}));
    for (const auto& line : lines) {
        EXPECT_EQ(line.color, QColor::fromRgbF(0, 0, 1));
        EXPECT_EQ(line.style, platform::LineStyle::Dashed);
    }
    EXPECT_EQ(p.state.plothandle->title(), "");
    // The limits are not fitted to the table, whose velocities end at 1.5 and whose forces run
    // only from -80 to 120.
    EXPECT_EQ(p.state.plothandle->xLimits(), platform::Range(0, 10));
    EXPECT_EQ(p.state.plothandle->yLimits(), platform::Range(-500, 500));
    EXPECT_TRUE(p.state.plothandle->gridVisible());
    EXPECT_TRUE(p.state.plothandle->zoomEnabled());
    EXPECT_EQ(p.figures.current(), 1);
}

TEST(Import, AfterAPlotTheTableIsAddedToTheCurves) {
    Program p;
    p.press("view");
    // This table separates its numbers with blanks in one row and tabs in the other and ends its
    // lines with CR LF; it must read like the comma version above.
    answerWith(p, writeFile(p.folder() / "two.txt", "0 0 0\r\n1.5\t120\t-80\r\n"));
    p.press("import");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    // Two lines from the plotted curve and two from the table. The title of the plot stays as
    // well, so the axes were not cleared this time.
    EXPECT_EQ(p.state.plothandle->lines().size(), 4u);
    EXPECT_EQ(p.state.plothandle->title(), "Damper Curve Comparison");
}

TEST(Import, TheTwentyRowsOfAnExportBlockAreDrawnThroughTheExportedPoints) {
    Program p;
    p.press("view");
    p.press("export");
    const std::vector<std::string> lines = linesOf(readFileBytes(exportFile(p)));
    ASSERT_EQ(lines.size(), 24u);
    std::string rows;
    // Skips the blank lines and names that open the block; only the 20 rows form a table that
    // Import accepts.
    for (std::size_t i = 4; i < 24; ++i) {
        rows += lines[i] + "\n";
    }
    answerWith(p, writeFile(p.folder() / "rows.txt", rows));
    p.press("import");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();

    ASSERT_EQ(p.state.import.rows(), 20u);
    ASSERT_EQ(p.state.import.cols(), 3u);
    const auto drawn = p.state.plothandle->lines();
    ASSERT_EQ(drawn.size(), 4u);
    const CurveRecord& r = p.state.curve(1);
    const Branch c = compressionAtWheel(r, UnitFactors::us());
    const Branch b = reboundAtWheel(r, UnitFactors::us());
    for (std::size_t k = 0; k < 20; ++k) {
        EXPECT_EQ(drawn[2].x[k], usSamples[k]);
        // The points as exported, to the 5 decimals of the file.
        EXPECT_NEAR(drawn[2].y[k], firstAbove(c, usSamples[k]), 5e-6);
        EXPECT_NEAR(drawn[3].y[k], firstAbove(b, usSamples[k]), 5e-6);
    }
}

TEST(Import, AFileThatIsNotATableIsRefusedWithItsNameAndLineAndTheHeldTableStays) {
    Program p;
    answerWith(p, writeFile(p.folder() / "good.txt", "0, 0, 0\n1.5, 120, -80\n"));
    p.press("import");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const std::vector<double> held = p.state.import.values();

    // Each file breaks one rule. In the third, for example, both rows have 2 numbers, so they
    // agree with each other and fail only on the minimum of 3 columns.
    const std::pair<const char*, const char*> bad[] = {
        {"0 0 0\nVelocity 1 2\n", "line 2: 'Velocity' is not a number"},
        {"1 2 3\n4 5 6 7\n", "line 2 has 4 numbers, the row above has 3"},
        {"1, 2\n3, 4\n", "has 2 columns of numbers; at least 3 are needed"},
        {"1,,2,3\n", "line 1: two commas with no number between them"},
        {"", "no numbers at all"},
    };
    int n = 0;
    for (const auto& [content, problem] : bad) {
        // The counter gives every file its own name, so finding the path in the message proves
        // that it speaks of this file and not of an earlier one.
        const auto file = writeFile(p.folder() / ("bad" + std::to_string(++n) + ".txt"), content);
        p.ui.errors.clear();
        answerWith(p, file);
        p.press("import");
        ASSERT_EQ(p.ui.errors.size(), 1u) << content;
        EXPECT_THAT(p.ui.errors[0], HasSubstr(file.string()));
        EXPECT_THAT(p.ui.errors[0], HasSubstr(problem));
        EXPECT_EQ(p.state.import.values(), held);
        // The two lines are those of the good table: a refused file neither adds lines nor clears
        // the axes.
        EXPECT_EQ(p.state.plothandle->lines().size(), 2u);
    }

    p.ui.errors.clear();
    answerWith(p, p.folder() / "missing.txt");
    p.press("import");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_THAT(p.ui.errors[0], HasSubstr((p.folder() / "missing.txt").string()));
    EXPECT_EQ(p.state.import.values(), held);
}

TEST(Import, ACancelledDialogChangesNothingAndTheNextDialogOpensInTheLastFolder) {
    Program p;
    answerWith(p, writeFile(p.folder() / "curves" / "two.txt", "0 0 0\n1 2 3\n"));
    p.press("import");
    const auto linesBefore = p.state.plothandle->lines().size();
    answerCancel(p);
    p.press("import");
    answerCancel(p);
    p.press("import");
    EXPECT_TRUE(p.ui.errors.empty());
    // One dialog was answered and two were cancelled. The third is the one to look at, since it
    // opens after a cancel and must still start in the folder of the last file chosen.
    ASSERT_EQ(p.ui.dialogs.size(), 3u);
    EXPECT_EQ(p.ui.dialogs[2].folder, p.folder() / "curves" / "");
    EXPECT_EQ(p.state.pn, p.folder() / "curves" / "");
    EXPECT_EQ(*p.state.fn, "two.txt");
    EXPECT_EQ(p.state.import.values(), (std::vector<double>{0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(p.state.plothandle->lines().size(), linesBefore);
}

// Roehrig: the measured curves of a dynamometer export kept in the units selected when read
// and drawn black dashed; files that cannot be read leave the kept curves as they were.

// A header, then the data table from the damper at rest on.
const char* const export2Rows =
    "Roehrig Engineering shock dyno export\r\n"
    "Comp Vel, Comp Force, Reb Vel, Reb Force\r\n"
    "0, 0, 0, 0\r\n"
    "-254, 500, 254, -400\r\n";

// The expected velocities depend on the units: the 254 of the file stays 254 in US units and
// becomes 254 / 1000 = 0.254 in SI. The forces are the same in both cases, so they are not part of
// the parameter.
struct UnitCase {
    bool si;
    Vector velocity;  // Cvel and Rvel
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UnitCase. Failures then show SI or US instead of the bytes of the struct.
void PrintTo(const UnitCase& c, std::ostream* out) {
    *out << (c.si ? "SI" : "US");
}

class RoehrigInUnits : public ::testing::TestWithParam<UnitCase> {};

TEST_P(RoehrigInUnits, KeepsTheCurvesOfTheExportAndDrawsThemBlackDashed) {
    const FreshSettings settings;
    const FreshHome home;
    Program p;
    // The units are selected before the file is read, because the velocities are converted on
    // reading.
    selectUnits(p, GetParam().si);
    answerWith(p, writeFile(p.folder() / "dyno" / "run1.txt", export2Rows));
    p.press("roehrig");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();

    ASSERT_EQ(p.ui.dialogs.size(), 1u);
    EXPECT_EQ(p.ui.dialogs[0].title, "Select a Damper File...");
    EXPECT_EQ(p.ui.dialogs[0].folder, home.documents() / "");
    EXPECT_EQ(p.ui.dialogs[0].pattern, "*.txt");
    EXPECT_EQ(p.state.pn, p.folder() / "dyno" / "");
    EXPECT_EQ(*p.state.fn, "run1.txt");

    // The file gives the compression velocity as -254 and the rebound velocity as 254, yet both
    // are kept as positive values. The forces keep their signs, so rebound stays at -400.
    EXPECT_EQ(p.state.Cvel, GetParam().velocity);
    EXPECT_EQ(p.state.Rvel, GetParam().velocity);
    EXPECT_EQ(p.state.Cforce, (Vector{0, 500}));
    EXPECT_EQ(p.state.Rforce, (Vector{0, -400}));
    const auto lines = p.state.plothandle->lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x, GetParam().velocity);
    EXPECT_EQ(lines[0].y, (Vector{0, 500}));
    EXPECT_EQ(lines[1].y, (Vector{0, -400}));
    for (const auto& line : lines) {
        EXPECT_EQ(line.color, QColor::fromRgbF(0, 0, 0));
        EXPECT_EQ(line.style, platform::LineStyle::Dashed);
    }
    EXPECT_TRUE(p.state.plothandle->gridVisible());
    // The axis stays at 0 to 10 in both units, although the US velocities reach 254; reading a run
    // does not fit the limits to it.
    EXPECT_EQ(p.state.plothandle->xLimits(), platform::Range(0, 10));
    EXPECT_EQ(p.figures.current(), 1);
}

INSTANTIATE_TEST_SUITE_P(UsAndSi, RoehrigInUnits,
                         ::testing::Values(UnitCase{false, {0, 254}}, UnitCase{true, {0, 0.254}}),
                         [](const auto& unit) { return unit.param.si ? "SI" : "US"; });

TEST(Roehrig, AfterAPlotTheMeasuredCurvesAreAddedAndKeptThroughRedrawsWithHoldOn) {
    Program p;
    p.press("view");
    answerWith(p, writeFile(p.folder() / "run1.txt", export2Rows));
    p.press("roehrig");
    EXPECT_EQ(p.state.plothandle->lines().size(), 4u);
    p.controls.setValue("holdroehrig", 1);
    // This Plot redraws the axes with the measured curves held. The earlier four lines are not
    // simply added to: the measured pair now comes last, behind both plotted curves.
    p.press("view");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const auto lines = p.state.plothandle->lines();
    // Two curves, the dynamometer run of the set-up (still the start-up zeros), then the
    // measured compression and rebound curves.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5].y, (Vector{0, 500}));
    EXPECT_EQ(lines[6].y, (Vector{0, -400}));
}

TEST(Roehrig, FilesThatCannotBeReadNameTheProblemAndKeepTheEarlierCurves) {
    Program p;
    answerWith(p, writeFile(p.folder() / "good.txt", export2Rows));
    p.press("roehrig");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();

    const std::pair<const char*, const char*> bad[] = {
        {"header only\r\n1, 2, 3, 4\r\n", "holds no dynamometer data"},
        {"head\n0, 0, 0, 0\n-1, 2, 3\n", "line 3 has 3 numbers"},
        {"head\n0, 0, 0, 0 at rest\n", "line 2: 'at' is not a number"},
        // The header mentions the zero row, so the table starts there.
        {"Zero row: 0, 0, 0, 0 below\n0, 0, 0, 0\n", "on line 1 is not a table of numbers"},
    };
    int n = 0;
    for (const auto& [content, problem] : bad) {
        const auto file = writeFile(p.folder() / ("bad" + std::to_string(++n) + ".txt"), content);
        p.ui.errors.clear();
        answerWith(p, file);
        p.press("roehrig");
        ASSERT_EQ(p.ui.errors.size(), 1u) << content;
        EXPECT_THAT(p.ui.errors[0], HasSubstr(file.string()));
        EXPECT_THAT(p.ui.errors[0], HasSubstr(problem));
        // US units are in force here, so the good file was kept as 0 and 254. One velocity and one
        // force are checked after each refusal to catch curves that were replaced in part.
        EXPECT_EQ(p.state.Cvel, (Vector{0, 254}));
        EXPECT_EQ(p.state.Rforce, (Vector{0, -400}));
        EXPECT_EQ(p.state.plothandle->lines().size(), 2u);
    }

    answerCancel(p);
    // The last refused file left its message in the list, so it is emptied before checking that a
    // cancelled dialog reports nothing.
    p.ui.errors.clear();
    p.press("roehrig");
    EXPECT_TRUE(p.ui.errors.empty());
    EXPECT_EQ(p.state.Cvel, (Vector{0, 254}));
}

}  // namespace
}  // namespace kav::test
