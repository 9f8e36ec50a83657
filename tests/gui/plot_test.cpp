// Plot: the curve of the main window's set-up stored, counted and drawn with its legend.

#include <QWidget>
#include <gtest/gtest.h>

#include "processor/curve_colours.h"
#include "processor/damper_synthesis.h"
#include "program.h"

namespace kav::test {
namespace {

// The wheel curve Plot must draw for the default set-up, computed from the same data
// without any window.
CurveRecord defaultCurve(const Program& p, int number, UnitFactors units) {
    // Each choice is a number with its label. For the clicker settings the number is one above the
    // label, 31 for "30" and 11 for "10", so a change to one must be made to the other.
    DamperSetup setup;
    setup.compressionValve = {3, "C3"};
    setup.compressionSpring = {2, "S2"};
    setup.lsc = {31, "30"};
    setup.hsc = {11, "10"};
    setup.reboundValve = {3, "R3"};
    setup.reboundSpring = {2, "S2"};
    setup.lsr = {31, "30"};
    setup.hsr = {11, "10"};
    setup.motionRatio = "1";
    setup.internalShaft = "12";
    setup.externalShaft = "12";
    setup.piston = "36";
    // The matrix comes from the running program's state but the bleed data is read afresh from its
    // folder, so `p` must already be set up when this is called.
    const BleedData bleed = BleedData::load(p.folder() / BleedData::fileName);
    return synthesizeCurve(p.state.matrix, bleed, setup, number, units);
}

TEST(Plot, StoresTheDefaultDamperAndDrawsItWithItsLegendEntry) {
    Program p;
    p.press("view");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    // The counters hold the number of the next curve, not how many are stored: 2 after one plot,
    // 15 after fourteen.
    EXPECT_EQ(p.state.counter, 2);
    EXPECT_EQ(p.state.counter2, 2);
    const CurveRecord expected = defaultCurve(p, 1, UnitFactors::us());
    const CurveRecord& stored = p.state.curve(1);
    EXPECT_EQ(stored.cmpvelocity, expected.cmpvelocity);
    EXPECT_EQ(stored.compression_force, expected.compression_force);
    EXPECT_EQ(stored.curveID1, "1  Comp:  C3-S2  LSC30 - HSC10  /   Reb:  R3-S2  LSR30 - HSR10");
    // Inches per metre, 1 / 0.0254, compared exactly and not within a tolerance.
    EXPECT_EQ(*p.state.sitous_vel, 39.37007874015748);
    // The state keeps the number 31, while the legend text above shows its label, LSC30.
    EXPECT_EQ(*p.state.LSC, 31);

    const auto lines = p.state.plothandle->lines();
    ASSERT_EQ(lines.size(), 2u);  // the white start line is replaced by curve 1
    EXPECT_EQ(lines[0].x, expected.compression_velocity);
    EXPECT_EQ(lines[0].y, expected.compression_force);
    EXPECT_EQ(lines[1].y, expected.rebound_force);
    EXPECT_EQ(lines[0].color, QColor::fromRgbF(0, 0, 1));
    EXPECT_EQ(p.state.plothandle->title(), "Damper Curve Comparison");
    EXPECT_EQ(p.state.plothandle->xLabel(), "Velocity (inches/s)");
    EXPECT_EQ(p.state.plothandle->xLimits(), QCPRange(0, 10));

    const auto legend = p.state.IDhandle->texts();
    ASSERT_EQ(legend.size(), 2u);
    EXPECT_EQ(legend[0].text.toStdString(), stored.curveID1);
    EXPECT_DOUBLE_EQ(legend[0].y, 0.98);
    EXPECT_DOUBLE_EQ(legend[1].y, 0.96);
    EXPECT_EQ(p.figures.current(), 1);
    EXPECT_EQ(p.window(1).cursor().shape(), Qt::ArrowCursor);
}

TEST(Plot, FifteenthPlotOpensTheWarningAndChangesNothing) {
    Program p;
    for (int i = 0; i < 14; ++i) p.press("view");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    ASSERT_EQ(p.state.counter, 15);
    const auto legend = p.state.IDhandle->texts();
    // Each curve has two texts, so 26 and 27 belong to curve 14. Its first line fits a step of
    // 0.06 per curve: 0.98 - 13 * 0.06 = 0.20, with the second 0.02 lower.
    EXPECT_DOUBLE_EQ(legend[26].y, 0.20);
    EXPECT_DOUBLE_EQ(legend[27].y, 0.18);
    EXPECT_EQ(p.state.plothandle->lines().back().color,
              QColor::fromRgbF(0.862745098f, 0.811764706f, 0));

    // A warning is recognised by its looks: a visible top-level window with this title, a
    // "StaticText1" and exactly three descendant widgets. Adding a widget to that dialog would
    // make the count miss it.
    auto warnings = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->findChild<QWidget*>("StaticText1") &&
                w->windowTitle() == "Varnell Racing" && w->findChildren<QWidget*>().size() == 3)
                ++n;
        }
        return n;
    };
    // The search covers the whole application, so only the increase over this count is tested.
    const int before = warnings();
    // Two presses past the limit must open two warnings; the second does not reuse the first.
    p.press("view");
    p.press("view");
    EXPECT_EQ(warnings(), before + 2);
    EXPECT_EQ(p.state.counter, 15);
    EXPECT_EQ(p.state.counter2, 15);
    EXPECT_EQ(p.state.plotdata.size(), 14u);
}

TEST(Plot, AnEntryThatIsNotANumberIsRefusedAndNothingIsCounted) {
    Program p;
    // A valid plot comes first, so that the refused one has a curve, a counter and a stored motion
    // ratio to leave untouched.
    p.press("view");
    p.controls.setText("motionratio", "1,2");
    p.press("view");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_NE(p.ui.errors[0].find("1,2"), std::string::npos) << p.ui.errors[0];
    EXPECT_EQ(p.state.counter, 2);
    EXPECT_EQ(p.state.plothandle->lines().size(), 2u);
    // Still the ratio of the first plot: the refused text never reaches the state.
    EXPECT_EQ(*p.state.mrstr, "1");
    EXPECT_EQ(p.window(1).cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace kav::test
