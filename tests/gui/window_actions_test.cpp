// "Clear", "Rescale" and "EXIT": what the plot windows show afterwards, and which curve the
// next Plot stores.

#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>

#include "platform/qt_user_interface.h"
#include "program.h"

namespace kav::test {
namespace {

// Tests press the buttons of a fresh Program, then read its state and the axes. The counter in the
// state is the number the next Plot stores its curve under, counted from one, so three plots leave
// it at 4. A plotted curve puts two lines in the comparison plot, so line counts tell which curves
// were drawn. The last test runs the application's event loop instead, to see it end.
const QColor white = QColor::fromRgbF(1, 1, 1);

void plotThree(Program& p) {
    for (int i = 0; i < 3; ++i)
        p.press("view");
    // A failed ASSERT leaves just this helper, and the calling test goes on.
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
}

// Something in every axes of the turn windows, as a balance run leaves it.
void fillTurnWindows(Program& p) {
    for (platform::Axes* a :
         {&p.state.plothandle_lht.get(), &p.state.balance_lht.get(), &p.state.ID_lht.get(),
          &p.state.plothandle_rht.get(), &p.state.balance_rht.get(), &p.state.ID_rht.get()}) {
        // Left on for the two force axes, so that the later isAdding check shows Clear has turned
        // it off.
        a->hold(true);
        a->plot({0, 1}, {0, 50}, platform::LineSpec::parse("r"));
        a->text(0.5, 0.5, "LF", platform::TextStyle());
    }
}

// The expected limits are the ones the Clear test types into "xmax", "ymin" and "ymax", so a
// caller must set those first.
void expectEmptyComparisonPlot(const platform::Axes& axes, const char* what) {
    const auto lines = axes.lines();
    ASSERT_EQ(lines.size(), 1u) << what;  // the white placeholder line
    EXPECT_EQ(lines[0].color, white) << what;
    EXPECT_TRUE(axes.texts().empty()) << what;
    EXPECT_EQ(axes.title(), "Damper Curve Comparison") << what;
    EXPECT_EQ(axes.xLabel(), "Velocity (inches/s)") << what;
    EXPECT_EQ(axes.yLabel(), "Force (lbs)") << what;
    EXPECT_EQ(axes.xLimits(), platform::Range(0, 8)) << what;
    EXPECT_EQ(axes.yLimits(), platform::Range(-400, 600)) << what;
    EXPECT_TRUE(axes.gridVisible()) << what;
    EXPECT_FALSE(axes.isAdding()) << what;
}

// The force axes take on the same empty plot, with the same typed limits, as the comparison plot.
// The other four axes must hold nothing at all, without even a placeholder line.
void expectTurnWindowsReset(const Program& p) {
    expectEmptyComparisonPlot(*p.state.plothandle_lht, "left turn force axes");
    expectEmptyComparisonPlot(*p.state.plothandle_rht, "right turn force axes");
    for (const platform::Axes* a : {&p.state.balance_lht.get(), &p.state.ID_lht.get(),
                                    &p.state.balance_rht.get(), &p.state.ID_rht.get()}) {
        EXPECT_TRUE(a->lines().empty()) << a->objectName().toStdString();
        EXPECT_TRUE(a->texts().empty()) << a->objectName().toStdString();
    }
    EXPECT_FALSE(p.state.ID_lht->axesVisible());
    EXPECT_FALSE(p.state.ID_rht->axesVisible());
}

// The parameter is the setting of "clearall": true empties the comparison plot as well, false
// leaves curve one in it.
class Clear : public ::testing::TestWithParam<bool> {};

TEST_P(Clear, EmptiesThePlotWindowsAndKeepsCurveOneWhenAllIsOff) {
    const bool all = GetParam();
    Program p;
    plotThree(p);
    fillTurnWindows(p);
    p.controls.setValue("clearall", all ? 1 : 0);
    p.controls.setText("xmax", "8");
    p.controls.setText("ymin", "-400");
    p.controls.setText("ymax", "600");
    p.press("clear");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();

    expectTurnWindowsReset(p);
    const platform::Axes& plot = *p.state.plothandle;
    const platform::Axes& legend = *p.state.IDhandle;
    EXPECT_FALSE(legend.axesVisible());
    EXPECT_EQ(p.state.plotdata.size(), 3u);  // the records stay until Plot overwrites them
    if (all) {
        EXPECT_EQ(p.state.counter, 1);
        expectEmptyComparisonPlot(plot, "comparison plot");
        EXPECT_TRUE(legend.texts().empty());
        EXPECT_TRUE(legend.lines().empty());
    } else {
        EXPECT_EQ(p.state.counter, 2);
        // The expected forces are worked out from the stored record, so the check also shows that
        // Clear left curve one's data intact.
        const WheelCurve first = wheelCurve(p.state.curve(1), UnitFactors::us());
        const auto lines = plot.lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].y, first.compression_force);
        EXPECT_EQ(lines[0].color, QColor::fromRgbF(0, 0, 1));
        const auto texts = legend.texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text.toStdString(), p.state.curve(1).curveID1);
        EXPECT_EQ(plot.xLimits(), platform::Range(0, 8));
    }
    EXPECT_EQ(p.figures.current(), 1);

    // A new Plot proves which slot is free: with all on it stores curve 1 and the counter goes
    // from 1 to 2, with all off curve 2 and from 2 to 3. The label's leading number must agree.
    p.press("view");
    EXPECT_EQ(p.state.counter, all ? 2 : 3);
    EXPECT_EQ(p.state.curve(all ? 1 : 2).curveID1.substr(0, 3), all ? "1  " : "2  ");
}

// Bool() supplies false and true, so the test runs once for each setting.
INSTANTIATE_TEST_SUITE_P(AllOnAndOff, Clear, ::testing::Bool());

// With no curve to keep, the counter must stay at 1 rather than move to 2, or the first curve
// would be stored in the second slot.
TEST(Clear, WithAllOffAndNoCurveStoredTheNextCurveIsStillCurveOne) {
    Program p;
    p.controls.setValue("clearall", 0);
    p.press("clear");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    EXPECT_EQ(p.state.counter, 1);
    p.press("view");
    EXPECT_EQ(p.state.counter, 2);
    EXPECT_EQ(p.state.plothandle->lines().size(), 2u);
}

TEST(Clear, HeldImportDrawnAfterwardsReplacesTitleAndLabels) {
    Program p;
    plotThree(p);
    // The nine values fill the table row by row. The second column gives the first line, 0, 100,
    // 180, and the third the dashed one, 0, -80, -150.
    p.state.import = TextTable(3, 3, {0, 0, 0, 1, 100, -80, 2, 180, -150});
    p.controls.setValue("holdimport", 1);
    p.press("clear");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const platform::Axes& plot = *p.state.plothandle;
    const auto lines = plot.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].y, (Vector{0, 100, 180}));
    EXPECT_EQ(lines[1].y, (Vector{0, -80, -150}));
    EXPECT_EQ(lines[1].style, platform::LineStyle::Dashed);
    EXPECT_EQ(plot.title(), "");
    EXPECT_EQ(plot.xLabel(), "");
    EXPECT_EQ(plot.xLimits(), platform::Range(0, 10));
    EXPECT_TRUE(plot.gridVisible());
}

TEST(Clear, ALimitThatIsNotANumberChangesNothing) {
    Program p;
    plotThree(p);
    // A five and two capital letters O, which look like 500 but are not a number.
    p.controls.setText("ymax", "5OO");
    p.press("clear");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_NE(p.ui.errors[0].find("'5OO'"), std::string::npos) << p.ui.errors[0];
    // Still 4, with all six lines drawn: the bad limit must stop Clear before it touches the
    // counter or the plot.
    EXPECT_EQ(p.state.counter, 4);
    EXPECT_EQ(p.state.plothandle->lines().size(), 6u);
}

TEST(Rescale, DrawsTheCurvesAgainWithinTheTypedLimits) {
    Program p;
    plotThree(p);
    p.press("linear");
    p.controls.setText("xmax", "4");
    p.press("rescale");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    EXPECT_EQ(p.state.plothandle->lines().size(), 6u);  // the linear line is gone
    EXPECT_EQ(p.state.plothandle->xLimits(), platform::Range(0, 4));
    // Drawing again stores no curve, so the next Plot still makes curve four.
    EXPECT_EQ(p.state.counter, 4);
    EXPECT_EQ(p.figures.current(), 1);
}

TEST(Exit, ClosesTheFourWindowsSkippingOneAlreadyClosed) {
    Program p;
    // One window is closed beforehand, so EXIT has to get past it and still close window 4.
    p.window(3).close();
    p.press("exit");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    for (int n = 1; n <= 4; ++n) {
        EXPECT_FALSE(p.window(n).isVisible()) << "window " << n;
    }
    EXPECT_EQ(p.ui.quitRequests, 1);
}

// The program's own user interface ends the event loop when EXIT asks it to.
TEST(Exit, EndsTheProgram) {
    // The zero timer fires once exec is running. A quit called before that would have no effect,
    // and the loop would run until the failsafe.
    platform::QtUserInterface qtUserInterface;
    QTimer::singleShot(0, [&qtUserInterface] { qtUserInterface.quit(); });
    // If EXIT did not end the event loop, this ends it with a code the test rejects.
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, [] { QApplication::exit(7); });
    failsafe.start(5000);
    // An ordinary quit returns 0, the failsafe 7.
    EXPECT_EQ(QApplication::exec(), 0);
}

}  // namespace
}  // namespace kav::test
