// The data cursor: a click on or near a drawn curve marks its nearest sample and names it in
// the units of the axes; a click on empty space or the next drawing removes it.

#include <gtest/gtest.h>
#include <QAbstractButton>

#include "core/text/decimal_text.h"
#include "mouse.h"
#include "program.h"

namespace kav::test {
namespace {

using platform::Axes;
using platform::LineSpec;

TEST(DataCursor, ClickNearALineMarksItsNearestSampleUntilEmptySpaceOrTheNextDrawing) {
    Axes axes("test", nullptr);
    axes.resize(400, 300);
    axes.show();
    axes.plot({0, 5, 10}, {0, 250, 500}, LineSpec::parse("b"), "Curve 3 Compression: C3-S2");
    axes.hold(true);
    axes.plot({0, 10}, {0, -300}, LineSpec::parse("r"));
    axes.setXLabel("Velocity (inches/s)", {});
    axes.setYLabel("Force (lbs)", {});
    axes.setLimits(0, 10, -500, 500);
    axes.setZoomEnabled(true);

    clickAt(axes, 5.4, 262);  // beside the first line, nearest its middle sample
    ASSERT_TRUE(axes.cursor());
    EXPECT_EQ(axes.cursor()->x, 5);
    EXPECT_EQ(axes.cursor()->y, 250);
    EXPECT_EQ(axes.cursor()->text, "Curve 3 Compression: C3-S2\n5 inches/s\n250 lbs");
    EXPECT_TRUE(axes.texts().empty());  // the cursor is not one of the drawn texts

    clickAt(axes, 9.5, -290);  // a line without a name
    ASSERT_TRUE(axes.cursor());
    EXPECT_EQ(axes.cursor()->text, "10 inches/s\n-300 lbs");

    clickAt(axes, 2, 400);  // empty space
    EXPECT_FALSE(axes.cursor());

    clickAt(axes, 0.1, 0);
    ASSERT_TRUE(axes.cursor());
    axes.plot({1, 2}, {1, 2}, LineSpec::parse("k"));
    EXPECT_FALSE(axes.cursor());

    axes.setZoomEnabled(false);  // the logo and the legends take no clicks
    clickAt(axes, 1, 1);
    EXPECT_FALSE(axes.cursor());
}

// Curve 1's first compression sample from `velocity` on, clicked in window 2.
void clickCurve1(Program& p, double velocity, const char* velocityUnit, const char* forceUnit) {
    Axes& plot = *p.state.plothandle;
    const Axes::Line line = plot.lines().at(0);
    std::size_t i = 0;
    while (line.x.at(i) < velocity) {
        ++i;
    }
    clickAt(plot, line.x[i], line.y[i]);
    ASSERT_TRUE(plot.cursor());
    EXPECT_EQ(plot.cursor()->x, line.x[i]);
    EXPECT_EQ(plot.cursor()->y, line.y[i]);
    // Named as copied curve data name it: the curve, its branch and that branch's setting.
    const std::string name = line.name.toStdString();
    EXPECT_TRUE(name.starts_with("Curve 1 Compression: C") && name.find("LSC") != name.npos)
        << name;
    EXPECT_EQ(plot.cursor()->text.toStdString(), name + "\n" + decimalText(line.x[i], 4) + " " +
                                                     velocityUnit + "\n" +
                                                     decimalText(line.y[i], 4) + " " + forceUnit);
}

TEST(DataCursor, NamesTheStoredCurveInTheUnitsInForce) {
    Program p;
    p.press("view");
    clickCurve1(p, 3, "inches/s", "lbs");
    p.window(1).findChild<QAbstractButton*>("SIUnits")->click();
    EXPECT_FALSE(p.state.plothandle->cursor());  // the curves were drawn again
    clickCurve1(p, 0.0762, "m/s", "N");
}

// In a turn window the force axes show no velocity label (the balance axes below carry it);
// the cursor still gives the velocity its unit and names the corner as the legend does.
TEST(DataCursor, NamesTheCornerAndTheVelocityUnitInTheTurnWindows) {
    Program p;
    for (int i = 0; i < 4; ++i) {
        p.press("view");
    }
    p.press("balance");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    Axes& forces = *p.window(4).axes("plotwindow_rht");
    ASSERT_TRUE(forces.xLabel().isEmpty());
    const Axes::Line rear = forces.lines().at(1);
    ASSERT_EQ(rear.name, "LR Compression");
    const std::size_t i = rear.x.size() / 2;
    clickAt(forces, rear.x[i], rear.y[i]);
    ASSERT_TRUE(forces.cursor());
    EXPECT_EQ(forces.cursor()->text.toStdString(), "LR Compression\n" + decimalText(rear.x[i], 4) +
                                                       " inches/s\n" + decimalText(rear.y[i], 4) +
                                                       " lbs");
}

}  // namespace
}  // namespace kav::test
