// Add 3rd and Linear: the sum of a primary and half a third damper drawn over the curves in
// the units in force, with refusals that change nothing; a linear damper of the typed slope.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "program.h"
#include "test_files.h"
#include "wheel_samples.h"

namespace kav::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Plots the start-up damper, then one with another compression valve, rebound valve and
// motion ratio.
void plotTwoDampers(Program& p) {
    // This press must come before the changes below, since each press reads the controls as they
    // stand. The changed values remain in the controls afterwards.
    p.press("view");
    p.controls.setPosition("CompressionValve", 5);
    p.controls.setPosition("ReboundValve", 1);
    // With a ratio other than 1 the velocities and forces at the wheel differ from those at the
    // damper, so a sum that left the ratio out would miss the values that expectSum computes.
    p.controls.setText("motionratio", "1.15");
    p.press("view");
}

// The two dash-dot lines at sampling velocities step * i: primary plus half the third.
void expectSum(const Program& p, int primary, int third, bool si) {
    const auto lines = p.state.plothandle->lines();
    // Guards the index below: size() is unsigned, so size() - 2 would wrap with fewer than two
    // lines. A failed ASSERT ends this helper but not the test that called it.
    ASSERT_GE(lines.size(), 2u);
    // The sum is drawn last, compression before rebound. Reading from the end lets the helper work
    // with two or three curves underneath.
    const auto& comp = lines[lines.size() - 2];
    const auto& reb = lines.back();
    const UnitFactors u = UnitFactors::of(si);
    // The 300 samples reach 300 * 0.001 = 0.3 m/s or 300 * 0.04 = 12 inches/s.
    const double step = si ? 0.001 : 0.04;
    ASSERT_EQ(comp.x.size(), 300u);
    ASSERT_EQ(reb.x.size(), 300u);
    for (const auto& line : {comp, reb}) {
        EXPECT_EQ(line.color, QColor::fromRgbF(0, 0, 1));
        EXPECT_EQ(line.style, platform::LineStyle::DashDot);
    }
    const CurveRecord& a = p.state.curve(primary);
    const CurveRecord& b = p.state.curve(third);
    // Samples count from 1, so none lies at zero velocity, and sample i is stored at index i - 1:
    // in US units sample 25 is at 0.04 * 25 = 1 inch/s, index 24. The last value, 300, checks the
    // end of the line.
    for (int i : {1, 2, 25, 150, 300}) {
        const double v = step * i;
        const std::size_t k = std::size_t(i - 1);
        EXPECT_DOUBLE_EQ(comp.x[k], v);
        EXPECT_DOUBLE_EQ(reb.x[k], v);
        // The expected force is worked out anew from the two stored records in the units asked
        // for. The primary counts in full and the third by half, so the order of the arguments to
        // expectSum matters.
        EXPECT_NEAR(
            comp.y[k],
            firstAbove(compressionAtWheel(a, u), v) + firstAbove(compressionAtWheel(b, u), v) / 2,
            1e-9)
            << "at " << v;
        EXPECT_NEAR(reb.y[k],
                    firstAbove(reboundAtWheel(a, u), v) + firstAbove(reboundAtWheel(b, u), v) / 2,
                    1e-9)
            << "at " << v;
    }
}

TEST(Add3rd, DrawsThePrimaryPlusHalfTheThirdOverTheCurves) {
    Program p;
    plotTwoDampers(p);
    p.press("add3rd");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    // Two curves of two lines each and the two lines of the sum.
    EXPECT_EQ(p.state.plothandle->lines().size(), 6u);
    expectSum(p, 1, 2, false);
    // The counter stands one above the number of stored curves, so 3 shows that the sum was not
    // stored as a curve.
    EXPECT_EQ(p.state.counter, 3);
    EXPECT_EQ(p.state.IDhandle->texts().size(), 4u);  // no legend entry
    EXPECT_TRUE(p.window(2).axes("plotwindow")->zoomEnabled());
    EXPECT_EQ(p.figures.current(), 1);
}

TEST(Add3rd, WithThreeCurvesCombinesTheLatestTwo) {
    Program p;
    p.controls.setPosition("HSC", 2);
    p.press("view");
    plotTwoDampers(p);
    p.press("add3rd");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    // The latest curve takes the part of the third damper: curve 3 is halved and curve 2 counts in
    // full.
    expectSum(p, 2, 3, false);
}

TEST(Add3rd, CurvesPlottedInUsUnitsAreSummedInTheUnitsInForceNow) {
    Program p;
    plotTwoDampers(p);
    // Both records were made before this switch, so the action has to convert them; expectSum is
    // then told to use SI factors and the 0.001 m/s step.
    selectUnits(p, true);
    p.press("add3rd");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    expectSum(p, 1, 2, true);
}

TEST(Add3rd, IsRefusedWithoutTwoCurvesOrWhenACurveEndsBeforeTheLastSample) {
    Program p;
    // One Program serves all three refusals and its errors are not cleared, so each refusal is
    // found at the next index.
    p.press("add3rd");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_THAT(p.ui.errors[0], HasSubstr("Add 3rd needs two stored curves"));
    EXPECT_THAT(p.ui.errors[0], HasSubstr("0 curves are stored"));

    p.press("view");
    p.press("add3rd");
    ASSERT_EQ(p.ui.errors.size(), 2u);
    EXPECT_THAT(p.ui.errors[1], HasSubstr("1 curve is stored"));
    EXPECT_EQ(p.state.plothandle->lines().size(), 2u);

    // Velocities at the wheel scale with the ratio: to reach 12 inches/s there, the damper itself
    // would have to run at 12 / 0.05 = 240 inches/s.
    p.controls.setText("motionratio", "0.05");  // slow at the wheel: ends below 12 inches/s
    p.press("view");
    p.press("add3rd");
    ASSERT_EQ(p.ui.errors.size(), 3u);
    EXPECT_THAT(p.ui.errors[2], HasSubstr("Add 3rd: curve 2 (third damper) has no"));
    // The second curve was plotted normally and stays; just the sum is missing, which leaves 2 * 2
    // lines.
    EXPECT_EQ(p.state.plothandle->lines().size(), 4u);
}

// "Linear": a linear damper of the typed slope and its mirror in light grey, each labelled
// with the slope as typed.

struct Slope {
    bool si;
    const char* typed;
    // Equals lastForce + 1 in each row, for example 2001 points for a last force of 2000.
    std::size_t points;
    double lastVelocity, lastForce;
    // The label lies on the line: 25 * 0.08 = 2 and 25 * 4.96 = 124. Its mirror has the force
    // negated.
    double labelVelocity, labelForce;
};

class Linear : public ::testing::TestWithParam<Slope> {};

TEST_P(Linear, DrawsTheLineAndItsMirrorWithTheSlopeAsLabel) {
    const Slope s = GetParam();
    Program p;
    // Both unit controls are written so that they agree, whichever system the row asks for.
    p.controls.setValue("SIUnits", s.si ? 1 : 0);
    p.controls.setValue("USUnits", s.si ? 0 : 1);
    p.press("view");
    p.controls.setText("slope", s.typed);
    p.press("linear");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();

    const auto lines = p.state.plothandle->lines();
    ASSERT_EQ(lines.size(), 4u);  // curve 1 stays
    const QColor grey = QColor::fromRgbF(0.7f, 0.7f, 0.7f);
    for (std::size_t i = 2; i < 4; ++i) {
        const double sign = i == 2 ? 1.0 : -1.0;
        ASSERT_EQ(lines[i].x.size(), s.points);
        EXPECT_EQ(lines[i].color, grey);
        EXPECT_EQ(lines[i].x.front(), 0.0);
        EXPECT_EQ(lines[i].y.front(), 0.0);
        EXPECT_DOUBLE_EQ(lines[i].x.back(), s.lastVelocity);
        EXPECT_DOUBLE_EQ(lines[i].y.back(), sign * s.lastForce);
    }
    const auto texts = p.state.plothandle->texts();
    ASSERT_EQ(texts.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const double sign = i == 0 ? 1.0 : -1.0;
        EXPECT_EQ(texts[i].text.toStdString(), s.typed);
        EXPECT_DOUBLE_EQ(texts[i].x, s.labelVelocity);
        EXPECT_DOUBLE_EQ(texts[i].y, sign * s.labelForce);
        EXPECT_EQ(texts[i].font.pointSizeF(), 8.0);
        EXPECT_EQ(texts[i].anchor, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Still the value after one plot, so the linear damper takes no curve number.
    EXPECT_EQ(p.state.counter, 2);
    EXPECT_EQ(p.figures.current(), 1);
}

INSTANTIATE_TEST_SUITE_P(Slopes, Linear,
                         ::testing::Values(Slope{true, "25", 26, 1, 25, 0.08, 2},
                                           Slope{true, "2000", 2001, 1, 2000, 249.0 / 2000, 249},
                                           Slope{false, "25", 501, 20, 500, 4.96, 124},
                                           // k = round(4 / 8) = 1: the labels sit at the origin.
                                           Slope{true, "4", 5, 1, 4, 0, 0},
                                           // The label is the text as typed.
                                           Slope{true, "025 ", 26, 1, 25, 0.08, 2}));

TEST(Linear, ASlopeThatCannotBeDrawnLeavesThePlotAsItWas) {
    // Three kinds of refusal: no number, a number out of range, and a positive slope whose label
    // index rounds to 0, as 3 / 8 = 0.375 does.
    const std::pair<const char*, const char*> refused[] = {
        {"abc", "not a number"}, {"0", "greater than 0"}, {"3", "too small to label"}};
    for (const auto& [typed, reason] : refused) {
        Program p;
        p.controls.setValue("SIUnits", 1);
        p.controls.setValue("USUnits", 0);
        p.press("view");
        p.controls.setText("slope", typed);
        p.press("linear");
        ASSERT_EQ(p.ui.errors.size(), 1u) << typed;
        EXPECT_NE(p.ui.errors[0].find(reason), std::string::npos) << p.ui.errors[0];
        // Curve 1's two lines alone: neither the damper nor its mirror may be left behind by a
        // refusal.
        EXPECT_EQ(p.state.plothandle->lines().size(), 2u) << typed;
        EXPECT_TRUE(p.state.plothandle->texts().empty()) << typed;
    }
}

}  // namespace
}  // namespace kav::test
