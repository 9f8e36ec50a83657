// "Metric" and "Imperial": one exclusive choice, the four limit fields converted and the
// stored curves drawn again in the new units.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <array>

#include "program.h"
#include "test_files.h"

namespace kav::test {
namespace {

using Limits = std::array<std::string, 4>;
// Presses the two unit buttons and checks that fields, buttons and plot change together or not at
// all. Limits arrays hold the four field texts in the order of this table; type writes them, shown
// reads them back and expectButtons checks the choice. One parameterised test runs conversions
// that succeed in both directions, another runs input that is refused, and two plain tests press
// the system already in force. The order of the table must match the literals in the parameter
// lists.
constexpr std::array<const char*, 4> limitFields{"xmin", "xmax", "ymin", "ymax"};

// Fills the fields only. Changing a field sends no action, so the plot keeps its limits until a
// button is pressed.
void type(Program& p, const Limits& limits) {
    for (std::size_t i = 0; i < 4; ++i) {
        p.controls.setText(limitFields[i], limits[i]);
    }
}

// Returns the texts as displayed, so rounding and number format are part of every comparison.
Limits shown(const Program& p) {
    Limits out;
    for (std::size_t i = 0; i < 4; ++i) {
        out[i] = p.controls.text(limitFields[i]);
    }
    return out;
}

// Checks both buttons, so that two on or two off fails as well as the wrong one.
void expectButtons(const Program& p, bool si) {
    EXPECT_EQ(p.controls.value("SIUnits"), si ? 1 : 0);
    EXPECT_EQ(p.controls.value("USUnits"), si ? 0 : 1);
}

struct Conversion {
    // The system in force before the click; the test presses the opposite button.
    bool fromSi;
    Limits typed;
    Limits converted;
};

class UnitSwitch : public ::testing::TestWithParam<Conversion> {};

TEST_P(UnitSwitch, ConvertsTheLimitFieldsAndRedrawsTheCurveInTheNewUnits) {
    const Conversion c = GetParam();
    Program p;
    // The units must be chosen before "view", so that the first drawing is in the old system and
    // the click really has something to convert.
    selectUnits(p, c.fromSi);
    p.press("view");
    type(p, c.typed);
    click(p, c.fromSi ? "USUnits" : "SIUnits");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();

    EXPECT_EQ(shown(p), c.converted);
    expectButtons(p, !c.fromSi);
    const platform::Axes& plot = *p.state.plothandle;
    // The limits must equal the numbers as shown, after rounding: 500 lbs gives an axis end of
    // 2227, not 2226.87.
    EXPECT_EQ(plot.xLimits(),
              platform::Range(std::stod(c.converted[0]), std::stod(c.converted[1])));
    EXPECT_EQ(plot.yLimits(),
              platform::Range(std::stod(c.converted[2]), std::stod(c.converted[3])));
    EXPECT_EQ(plot.xLabel(), c.fromSi ? "Velocity (inches/s)" : "Velocity (m/s)");
    // The expected curve is worked out from the stored one with the factors of the new system, the
    // opposite of fromSi.
    const WheelCurve wheel = wheelCurve(p.state.curve(1), UnitFactors::of(!c.fromSi));
    // One curve is a compression line and a rebound line. Four lines would mean that the old
    // drawing was kept beneath the new one.
    ASSERT_EQ(plot.lines().size(), 2u);
    EXPECT_EQ(plot.lines()[0].x, wheel.compression_velocity);
    EXPECT_EQ(plot.lines()[1].y, wheel.rebound_force);
    // Still 2 after the one "view": drawing again must not store another curve.
    EXPECT_EQ(p.state.counter, 2);
    EXPECT_EQ(p.figures.current(), 1);
}

// Velocities are scaled by 0.0254 and not rounded to whole numbers, unlike forces: 3 inches/s
// becomes 0.0762 m/s, and 1 m/s becomes 39.3700787401575 inches/s.
INSTANTIATE_TEST_SUITE_P(
    Limits, UnitSwitch,
    ::testing::Values(
        // 500 lbs is 2226.87 N, rounded to 2227; back, 2227 N is 500.03 lbs, rounded to 500.
        Conversion{false, {"0", "10", "-500", "500"}, {"0", "0.254", "-2227", "2227"}},
        Conversion{true, {"0", "0.254", "-2227", "2227"}, {"0", "10", "-500", "500"}},
        // -0.5 lbs is -2.23 N, rounded to -2; 500 inches/s is 12.7 m/s.
        Conversion{false, {"3", "500", "-0.5", "0.5"}, {"0.0762", "12.7", "-2", "2"}},
        // 1 N is 0.22 lbs, rounded to 0.
        Conversion{true, {"0", "1", "1", "1000"}, {"0", "39.3700787401575", "0", "225"}}));

TEST(UnitSwitch, PressingTheSystemInForceChangesNothing) {
    for (const bool si : {false, true}) {
        Program p;
        selectUnits(p, si);
        p.press("view");
        const Limits typed = shown(p);
        // A copy, so the comparison below still has the old lines if the plot is drawn again.
        const auto linesBefore = p.state.plothandle->lines();
        click(p, si ? "SIUnits" : "USUnits");
        ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
        expectButtons(p, si);
        EXPECT_EQ(shown(p), typed);
        EXPECT_EQ(p.state.plothandle->lines().size(), linesBefore.size());
        EXPECT_EQ(p.state.plothandle->lines()[0].x, linesBefore[0].x);
    }
}

// A radio button that is already on still reports a click. Converting again would turn 0.254 into
// 0.0064516, so the second press must leave the fields alone.
TEST(UnitSwitch, TheSecondPressOfTheSameButtonKeepsTheConvertedLimits) {
    Program p;
    click(p, "SIUnits");
    click(p, "SIUnits");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    expectButtons(p, true);
    EXPECT_EQ(shown(p), (Limits{"0", "0.254", "-2227", "2227"}));
    click(p, "USUnits");
    click(p, "USUnits");
    expectButtons(p, false);
    EXPECT_EQ(shown(p), (Limits{"0", "10", "-500", "500"}));
}

struct Refusal {
    bool fromSi;
    Limits typed;
    const char* named;  // what the message must name
};

class UnitSwitchRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(UnitSwitchRefused, LeavesButtonsFieldsAndPlotAsTheyWere) {
    const Refusal r = GetParam();
    Program p;
    selectUnits(p, r.fromSi);
    type(p, r.typed);
    // Taken after typing, so it holds the limits of the plot, not those in the fields.
    const platform::Range xBefore = p.state.plothandle->xLimits();
    click(p, r.fromSi ? "USUnits" : "SIUnits");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_NE(p.ui.errors[0].find(r.named), std::string::npos) << p.ui.errors[0];
    EXPECT_NE(p.ui.errors[0].find(r.fromSi ? "stays in metric" : "stays in imperial"),
              std::string::npos)
        << p.ui.errors[0];
    expectButtons(p, r.fromSi);
    EXPECT_EQ(shown(p), r.typed);
    EXPECT_EQ(p.state.plothandle->xLimits(), xBefore);
}

// Three reasons to refuse: text that is no number, quoted in the message; an empty field, named as
// fmin although its tag is ymin; and limits that are valid as typed but coincide once converted.
INSTANTIATE_TEST_SUITE_P(
    Limits, UnitSwitchRefused,
    ::testing::Values(Refusal{false, {"0", "ten", "-500", "500"}, "'ten'"},
                      Refusal{true, {"0", "1", "", "500"}, "fmin"},
                      // -1 N and 1 N both round to 0 lbs.
                      Refusal{true, {"0", "1", "-1", "1"}, "force limits become 0 and 0 lbs"}));

}  // namespace
}  // namespace kav::test
