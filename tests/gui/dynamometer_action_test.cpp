// Roehrig: the measured curves of a dynamometer export kept in the units selected when read
// and drawn black dashed; files that cannot be read leave the kept curves as they were.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "program.h"
#include "test_files.h"

namespace kav::test {
namespace {

using ::testing::HasSubstr;

// A header, then the data table from the damper at rest on.
const char* const export2Rows =
    "Roehrig Engineering shock dyno export\r\n"
    "Comp Vel, Comp Force, Reb Vel, Reb Force\r\n"
    "0, 0, 0, 0\r\n"
    "-254, 500, 254, -400\r\n";

// One unit system and the velocities it must yield from the same export. The file's last row gives
// -254 for compression and 254 for rebound; both are kept as magnitudes, 254 in US units and 254 /
// 1000 = 0.254 in SI, so one vector serves both branches.
struct UnitCase {
    bool si;
    Vector velocity;  // Cvel and Rvel
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UnitCase; without it a failure would print the parameter as raw bytes.
void PrintTo(const UnitCase& c, std::ostream* out) {
    *out << (c.si ? "SI" : "US");
}

class RoehrigInUnits : public ::testing::TestWithParam<UnitCase> {};

TEST_P(RoehrigInUnits, KeepsTheCurvesOfTheExportAndDrawsThemBlackDashed) {
    Program p;
    selectUnits(p, GetParam().si);
    // Copied before the press, because the action replaces `pn` with the folder of the chosen file
    // while the dialog must still open in the earlier one.
    const std::filesystem::path pnBefore = p.state.pn;
    answerWith(p, writeFile(p.folder() / "dyno" / "run1.txt", export2Rows));
    p.press("roehrig");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();

    ASSERT_EQ(p.ui.dialogs.size(), 1u);
    EXPECT_EQ(p.ui.dialogs[0].title, "Select a Damper File...");
    EXPECT_EQ(p.ui.dialogs[0].folder, pnBefore);
    EXPECT_EQ(p.ui.dialogs[0].pattern, "*.txt");
    // The trailing "" matters: paths compare element by element, so "dyno" and "dyno/" are not
    // equal.
    EXPECT_EQ(p.state.pn, p.folder() / "dyno" / "");
    EXPECT_EQ(*p.state.fn, "run1.txt");

    EXPECT_EQ(p.state.Cvel, GetParam().velocity);
    EXPECT_EQ(p.state.Rvel, GetParam().velocity);
    // The forces are the same for both parameters: only the velocities depend on the selected
    // units.
    EXPECT_EQ(p.state.Cforce, (Vector{0, 500}));
    EXPECT_EQ(p.state.Rforce, (Vector{0, -400}));
    const auto lines = p.state.plothandle->lines();
    // Compression is drawn first and rebound second, each from its own velocity and force vectors.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x, GetParam().velocity);
    EXPECT_EQ(lines[0].y, (Vector{0, 500}));
    EXPECT_EQ(lines[1].y, (Vector{0, -400}));
    for (const auto& line : lines) {
        EXPECT_EQ(line.color, QColor::fromRgbF(0, 0, 0));
        EXPECT_EQ(line.style, platform::LineStyle::Dashed);
    }
    EXPECT_TRUE(p.state.plothandle->gridVisible());
    // The range stays 0 to 10 in either unit system, although the US sample at 254 lies far
    // outside it.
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
    // Plot drew the compression and rebound lines of curve 1; the two measured lines join them
    // instead of replacing them.
    EXPECT_EQ(p.state.plothandle->lines().size(), 4u);
    // Has to be set before the next Plot, whose redraw is what the measured curves must survive.
    p.controls.setValue("holdroehrig", 1);
    p.press("view");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const auto lines = p.state.plothandle->lines();
    // Two curves, the dynamometer run of the set-up (still the start-up zeros), then the
    // measured compression and rebound curves.
    ASSERT_EQ(lines.size(), 7u);
    // Two curves with two branches each take indices 0 to 3 and the set-up's run takes 4, which
    // leaves 5 and 6 for the measured pair.
    EXPECT_EQ(lines[5].y, (Vector{0, 500}));
    EXPECT_EQ(lines[6].y, (Vector{0, -400}));
}

TEST(Roehrig, FilesThatCannotBeReadNameTheProblemAndKeepTheEarlierCurves) {
    Program p;
    // A good file comes first so that there are curves to lose; the checks in the loop compare
    // against its values.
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
        // Each case gets its own file name, so the path found in the message can only be that of
        // the file just refused.
        const auto file = writeFile(p.folder() / ("bad" + std::to_string(++n) + ".txt"), content);
        // Emptied for each case, so that the count of one below belongs to this press alone.
        p.ui.errors.clear();
        answerWith(p, file);
        p.press("roehrig");
        ASSERT_EQ(p.ui.errors.size(), 1u) << content;
        EXPECT_THAT(p.ui.errors[0], HasSubstr(file.string()));
        EXPECT_THAT(p.ui.errors[0], HasSubstr(problem));
        EXPECT_EQ(p.state.Cvel, (Vector{0, 254}));
        EXPECT_EQ(p.state.Rforce, (Vector{0, -400}));
        EXPECT_EQ(p.state.plothandle->lines().size(), 2u);
    }

    // A cancelled dialog is no failure: it reports nothing and keeps the curves too.
    answerCancel(p);
    p.ui.errors.clear();
    p.press("roehrig");
    EXPECT_TRUE(p.ui.errors.empty());
    EXPECT_EQ(p.state.Cvel, (Vector{0, 254}));
}

}  // namespace
}  // namespace kav::test
