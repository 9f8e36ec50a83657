// Add 3rd and Update #: the sum of a primary and half a third damper drawn over the curves in
// the units in force; a stored curve replaced in place; refusals that change nothing.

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
    p.press("view");
    p.controls.setPosition("CompressionValve", 5);
    p.controls.setPosition("ReboundValve", 1);
    p.controls.setText("motionratio", "1.15");
    p.press("view");
}

// The two dash-dot lines at sampling velocities step * i: primary plus half the third.
void expectSum(const Program& p, int primary, int third, bool si) {
    const auto lines = p.state.plothandle->lines();
    ASSERT_GE(lines.size(), 2u);
    const auto& comp = lines[lines.size() - 2];
    const auto& reb = lines.back();
    const UnitFactors u = UnitFactors::of(si);
    const double step = si ? 0.001 : 0.04;
    ASSERT_EQ(comp.x.size(), 300u);
    ASSERT_EQ(reb.x.size(), 300u);
    for (const auto& line : {comp, reb}) {
        EXPECT_EQ(line.color, QColor::fromRgbF(0, 0, 1));
        EXPECT_EQ(line.style, platform::LineStyle::DashDot);
    }
    const CurveRecord& a = p.state.curve(primary);
    const CurveRecord& b = p.state.curve(third);
    for (int i : {1, 2, 25, 150, 300}) {
        const double v = step * i;
        const std::size_t k = std::size_t(i - 1);
        EXPECT_DOUBLE_EQ(comp.x[k], v);
        EXPECT_DOUBLE_EQ(reb.x[k], v);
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
    EXPECT_EQ(p.state.plothandle->lines().size(), 6u);
    expectSum(p, 1, 2, false);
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
    expectSum(p, 2, 3, false);
}

TEST(Add3rd, CurvesPlottedInUsUnitsAreSummedInTheUnitsInForceNow) {
    Program p;
    plotTwoDampers(p);
    selectUnits(p, true);
    p.press("add3rd");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    expectSum(p, 1, 2, true);
}

TEST(Add3rd, IsRefusedWithoutTwoCurvesOrWhenACurveEndsBeforeTheLastSample) {
    Program p;
    p.press("add3rd");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_THAT(p.ui.errors[0], HasSubstr("Add 3rd needs two stored curves"));
    EXPECT_THAT(p.ui.errors[0], HasSubstr("0 curves are stored"));

    p.press("view");
    p.press("add3rd");
    ASSERT_EQ(p.ui.errors.size(), 2u);
    EXPECT_THAT(p.ui.errors[1], HasSubstr("1 curve is stored"));
    EXPECT_EQ(p.state.plothandle->lines().size(), 2u);

    p.controls.setText("motionratio", "0.05");  // slow at the wheel: ends below 12 inches/s
    p.press("view");
    p.press("add3rd");
    ASSERT_EQ(p.ui.errors.size(), 3u);
    EXPECT_THAT(p.ui.errors[2], HasSubstr("Add 3rd: curve 2 (third damper) has no"));
    EXPECT_EQ(p.state.plothandle->lines().size(), 4u);
}

// Four curves, each with another compression valve.
void plotFour(Program& p) {
    for (int valve = 1; valve <= 4; ++valve) {
        p.controls.setPosition("CompressionValve", valve);
        p.press("view");
    }
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
}

TEST(Overwrite, ReplacesCurveTwoOfFourInPlaceAndKeepsTheCount) {
    Program p;
    plotFour(p);
    const std::vector<CurveRecord> before = p.state.plotdata;
    p.controls.setText("curveselect", "2");
    p.controls.setPosition("CompressionValve", 5);
    p.controls.setText("motionratio", "2");
    p.press("overwrite");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();

    EXPECT_EQ(p.state.counter, 5);
    EXPECT_EQ(p.state.counter2, 6);
    const CurveRecord& updated = p.state.curve(2);
    EXPECT_THAT(updated.curveID1, StartsWith("2  Comp:  C5-S2"));
    EXPECT_THAT(updated.curveID2, StartsWith("     MR:2 "));
    for (int kept : {1, 3, 4}) {
        EXPECT_EQ(p.state.curve(kept).curveID1, before[std::size_t(kept - 1)].curveID1);
        EXPECT_EQ(p.state.curve(kept).cmpforce, before[std::size_t(kept - 1)].cmpforce);
    }
    const auto lines = p.state.plothandle->lines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2].x, updated.compression_velocity);
    EXPECT_EQ(lines[3].y, updated.rebound_force);
    EXPECT_EQ(lines[2].color, QColor::fromRgbF(1, 0.023529412f, 0));
    EXPECT_EQ(p.state.IDhandle->texts()[2].text.toStdString(), updated.curveID1);
    EXPECT_EQ(p.figures.current(), 1);

    p.press("view");
    EXPECT_THAT(p.state.curve(5).curveID1, StartsWith("5  Comp:"));
}

TEST(Overwrite, RedrawsTheHeldImportAfterTheCurves) {
    Program p;
    plotFour(p);
    answerWith(p, writeFile(p.folder() / "measured.txt", "0 0 0\n5 100 -100\n"));
    p.press("import");
    p.controls.setValue("holdimport", 1);
    p.press("overwrite");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const auto lines = p.state.plothandle->lines();
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines.back().x, (Vector{0, 5}));
    EXPECT_EQ(lines.back().y, (Vector{0, -100}));
    EXPECT_EQ(lines.back().style, platform::LineStyle::Dashed);
}

TEST(Overwrite, RefusesACurveNumberThatIsNotStoredAndChangesNothing) {
    Program p;
    p.press("view");
    p.press("view");
    const std::string id2 = p.state.curve(2).curveID1;
    const std::pair<const char*, const char*> refused[] = {
        {"3", "Curve 3 is not stored: 2 curves are plotted."},
        {"15", "Curve 15 is not stored"},
        {"0", "'0' is not a curve number"},
        {"1.5", "'1.5' is not a curve number: the curve to update"},
        {"x", "'x' is not a curve number"},
        {"", "'' is not a curve number"},
    };
    for (const auto& [text, message] : refused) {
        p.ui.errors.clear();
        p.controls.setText("curveselect", text);
        p.press("overwrite");
        ASSERT_EQ(p.ui.errors.size(), 1u) << text;
        EXPECT_THAT(p.ui.errors[0], HasSubstr(message));
        EXPECT_EQ(p.state.counter, 3);
        EXPECT_EQ(p.state.counter2, 3);
        EXPECT_EQ(p.state.plotdata.size(), 2u);
        EXPECT_EQ(p.state.curve(2).curveID1, id2);
    }
}

TEST(Overwrite, AnUpdateThatCannotBeComputedLeavesTheCountAndTheCurves) {
    Program p;
    plotFour(p);
    const std::string id1 = p.state.curve(1).curveID1;
    p.controls.setText("motionratio", "abc");
    p.press("overwrite");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_THAT(p.ui.errors[0], HasSubstr("abc"));
    EXPECT_EQ(p.state.counter, 5);
    EXPECT_EQ(p.state.counter2, 5);
    EXPECT_EQ(p.state.curve(1).curveID1, id1);

    p.controls.setText("motionratio", "1");
    p.press("view");
    EXPECT_THAT(p.state.curve(5).curveID1, StartsWith("5  Comp:"));
    EXPECT_EQ(p.window(1).cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace kav::test
