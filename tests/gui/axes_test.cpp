// Axes: limits fitted to everything drawn whenever they are looked at, replacing and adding,
// the double click back to the program's limits, and the data cursor.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <memory>
#include <string>

#include "core/error.h"
#include "core/text/decimal_text.h"
#include "mouse.h"
#include "platform/axes.h"
#include "platform/axes_handle.h"
#include "program.h"

namespace kav::platform {
namespace {

TEST(Axes, AutomaticLimitsCoverEveryLineDrawnSoFar) {
    Axes axes("test", nullptr);
    axes.plot({0, 1, 2}, {0, 10, 20}, LineSpec::parse("b"));
    EXPECT_EQ(axes.xLimits(), Range(0, 2));
    axes.hold(true);
    axes.plot({0.5, 4}, {-5, 8}, LineSpec::parse("r"));
    EXPECT_EQ(axes.xLimits(), Range(0, 4));
    EXPECT_EQ(axes.yLimits(), Range(-5, 20));
    axes.plot({1, 6}, {0, 50}, LineSpec::parse("k"));
    // Fixing the velocity range keeps the force range fitted to all three lines.
    axes.setXLimits(0, 3);
    EXPECT_EQ(axes.xLimits(), Range(0, 3));
    EXPECT_EQ(axes.yLimits(), Range(-5, 50));
    // Limits once fixed stay when more is drawn; emptying keeps them too.
    axes.plot({0, 100}, {0, 1000}, LineSpec::parse("g"));
    axes.empty();
    EXPECT_EQ(axes.yLimits(), Range(-5, 50));
    // A replacing plot drops the fixed limits and fits the new line alone.
    axes.hold(false);
    axes.plot({2, 3}, {7, 9}, LineSpec::parse("b"));
    EXPECT_EQ(axes.xLimits(), Range(2, 3));
    EXPECT_EQ(axes.yLimits(), Range(7, 9));
}

// A flat line, also one that differs from flat only by rounding, is shown with a tenth of its
// value as room on either side; a line at zero with 1 on either side.
TEST(Axes, FlatLinesGetRoomAroundThem) {
    Axes axes("test", nullptr);
    axes.plot({0, 1, 2}, {75, 75 + 1e-14, 75 - 1e-14}, LineSpec::parse("k"));
    EXPECT_EQ(axes.xLimits(), Range(0, 2));
    EXPECT_EQ(axes.yLimits(), Range(67.5, 82.5));
    axes.plot({3}, {0}, LineSpec::parse("k"));
    EXPECT_EQ(axes.xLimits(), Range(2.7, 3.3));
    EXPECT_EQ(axes.yLimits(), Range(-1, 1));
}

TEST(Axes, LimitsFittedBeforeEmptyingStay) {
    Axes axes("test", nullptr);
    axes.plot({0, 1}, {0, 1}, LineSpec::parse("b"));
    axes.hold(true);
    axes.plot({0, 3}, {0, 7}, LineSpec::parse("b"));
    axes.empty();  // no look at the limits in between
    EXPECT_EQ(axes.xLimits(), Range(0, 3));
    EXPECT_EQ(axes.yLimits(), Range(0, 7));
}

}  // namespace
}  // namespace kav::platform

namespace kav::platform {
using test::sendMouse;
namespace {

TEST(Axes, ReplacingClearsEverythingAndAddingKeepsIt) {
    Axes axes("test", nullptr);
    TextStyle times;
    axes.setTitle("Damper Curve Comparison", times);
    axes.setXLabel("Velocity (inches/s)", times);
    axes.setGrid(true);
    axes.setLimits(0, 10, -500, 500);
    axes.text(1, 1, "label", times);
    axes.hold(true);
    axes.plot({0, 1}, {0, 1}, LineSpec::parse("b--"));
    EXPECT_EQ(axes.title(), "Damper Curve Comparison");
    EXPECT_EQ(axes.lines().size(), 1u);
    EXPECT_EQ(axes.lines()[0].style, LineStyle::Dashed);

    axes.hold(false);
    axes.plot({0, 2}, {0, 3}, LineSpec::parse("k"));
    EXPECT_EQ(axes.lines().size(), 1u);
    EXPECT_TRUE(axes.texts().empty());
    EXPECT_EQ(axes.title(), "");
    EXPECT_EQ(axes.xLabel(), "");
    EXPECT_FALSE(axes.gridVisible());
    EXPECT_TRUE(axes.limitsAutomatic());
}

// The title stands centred above the box while the plot has room for it; in a plot whose box
// lies off its middle (a legend panel beside it takes the width) it moves sideways to stay
// whole; in a plot narrower than itself it is drawn smaller, and shortened only at the
// smallest size. It reads back as given throughout.
TEST(Axes, TheTitleStaysWholeInsideItsPlot) {
    const QString title = "Damper Curve Comparison";
    TextStyle style;
    style.pointSize = 12;
    const double given = QFontMetricsF(style.font()).horizontalAdvance(title);
    struct Case {
        int width;
        const char* what;
    };
    for (const Case c : {Case{600, "centred"}, Case{int(given) + 20, "moved sideways"},
                         Case{int(given * 0.8), "smaller"}, Case{40, "shortened"}}) {
        SCOPED_TRACE(c.what);
        Axes axes("test", nullptr);
        axes.setYLabel("Force (lbs)", style);
        axes.setTitle(title, style);
        axes.resize(c.width, 300);
        axes.show();
        axes.redrawNow();
        ASSERT_FALSE(axes.decorationBoxes().empty());
        const QRectF drawn = axes.decorationBoxes().front();
        const QRectF box(axes.boxRect());
        EXPECT_GE(drawn.left(), 0);
        EXPECT_LE(drawn.right(), c.width);
        EXPECT_LE(drawn.bottom(), box.top());
        EXPECT_EQ(axes.title(), title);
        if (c.width == 600) {
            EXPECT_NEAR(drawn.center().x(), box.center().x(), 1);
        } else {
            EXPECT_LT(drawn.center().x(), box.center().x() - 5);
        }
        if (c.width > given) {
            EXPECT_NEAR(drawn.width(), given, 2);  // at the size given
        } else {
            EXPECT_LT(drawn.width(), given - 2);
            EXPECT_GT(drawn.width(), c.width / 2.0);  // as large as fits, not cut to nothing
        }
    }
}

TEST(Axes, DoubleClickReturnsToTheLimitsTheProgramSet) {
    Axes axes("test", nullptr);
    axes.resize(400, 300);
    axes.show();
    axes.plot({0, 10}, {-500, 500}, LineSpec::parse("b"));
    axes.setLimits(0, 10, -500, 500);
    axes.setZoomEnabled(true);
    axes.redrawNow();
    // A zoom rectangle dragged from (2, 50) to (3, 0).
    const QPointF from = axes.pixelAt(2, 50);
    const QPointF to = axes.pixelAt(3, 0);
    sendMouse(axes, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(axes, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    sendMouse(axes, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(axes, QEvent::MouseButtonRelease, to, Qt::NoButton);
    // Within a pixel of where the rectangle's corners were.
    EXPECT_NEAR(axes.xLimits().lower, 2, 10.0 / 300);
    EXPECT_NEAR(axes.xLimits().upper, 3, 10.0 / 300);
    EXPECT_NEAR(axes.yLimits().lower, 0, 1000.0 / 200);
    EXPECT_NEAR(axes.yLimits().upper, 50, 1000.0 / 200);

    sendMouse(axes, QEvent::MouseButtonDblClick, QPointF(200, 150), Qt::LeftButton);
    EXPECT_EQ(axes.xLimits(), Range(0, 10));
    EXPECT_EQ(axes.yLimits(), Range(-500, 500));
}

// The shared state names the axes of windows 2, 3 and 4 by handle: one read before start-up
// set it, or after its window was destroyed, is an error naming it, not a dangling pointer.
TEST(AxesHandle, ReadingOneNotSetOrWhoseAxesAreGoneNamesIt) {
    AxesHandle handle("plothandle_lht");
    const std::string gone =
        "The axes plothandle_lht do not exist: their window was never built or has been "
        "destroyed.";
    try {
        handle->hold(true);
        ADD_FAILURE() << "an unset handle was read";
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), gone);
    }
    auto axes = std::make_unique<Axes>("plotwindow_lht", nullptr);
    handle = *axes;
    EXPECT_EQ(&*handle, axes.get());
    axes.reset();
    EXPECT_THROW(handle.get(), Error);
}

}  // namespace
}  // namespace kav::platform

// The data cursor: a click on or near a drawn curve marks its nearest sample and names it in
// the units of the axes; a click on empty space or the next drawing removes it.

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
