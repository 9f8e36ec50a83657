// The plot windows readable at the size the screen gives them: run by the window tests on
// their own screen, and by ctest on the screens of a 1366 x 768 laptop at 100 and 200 %
// display scale and of a 1920 x 1080 desktop (the offscreen platform's screen of that size,
// QT_SCALE_FACTOR), where the comparison window is narrowed beside the main window or
// shrunk to the screen.

#include <gtest/gtest.h>

#include <QTest>

#include "plot_window_texts.h"
#include "program.h"

namespace kav::test {
namespace {

// Fourteen curves in window 2 and the balance in windows 3 and 4, drawn at the windows' size.
void plotFourteenCurvesAndTheBalance(Program& p) {
    for (int i = 0; i < 14; ++i) {
        p.press("view");
    }
    p.press("balance");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    // The windows place their contents anew for what was drawn.
    QTest::qWait(20);
    for (int n = 2; n <= 4; ++n) {
        drawNow(p.window(n));
    }
}

TEST(PlotWindowTexts, EveryLegendEntryShowsBothLinesWholeAndApart) {
    Program p;
    plotFourteenCurvesAndTheBalance(p);
    ASSERT_EQ(p.state.IDhandle->texts().size(), 28u);
    expectLegendWholeAndApart(p.window(2), *p.state.IDhandle);
    expectLegendWholeAndApart(p.window(3), *p.window(3).axes("ID_lht"));
    expectLegendWholeAndApart(p.window(4), *p.window(4).axes("ID_rht"));
}

TEST(PlotWindowTexts, TitlesLabelsAndTickLabelsAreWholeAndOffTheBoxes) {
    Program p;
    plotFourteenCurvesAndTheBalance(p);
    for (int n = 2; n <= 4; ++n) {
        expectDecorationsWhole(p.window(n));
    }
}

// A legend line too long for the smallest size in a window made very narrow is shortened in
// its middle, keeps its start and end, and shows whole in its tooltip; what reads back is the
// line as given, and it comes back whole when the window is wide again.
TEST(PlotWindowTexts, ALineTooLongForANarrowWindowIsShortenedInItsMiddle) {
    Program p;
    p.press("view");
    platform::Figure& window = p.window(2);
    const QSize wide = window.size();
    window.resize(260, window.height());
    QTest::qWait(20);
    drawNow(window);
    const platform::Axes::Text first = p.state.IDhandle->texts().front();
    EXPECT_EQ(first.text.toStdString(), p.state.curve(1).curveID1);
    EXPECT_NE(first.shown, first.text);
    EXPECT_TRUE(first.shown.startsWith("1  Comp")) << first.shown.toStdString();
    EXPECT_TRUE(first.shown.endsWith(first.text.right(3))) << first.shown.toStdString();
    EXPECT_TRUE(first.box.right() <= p.state.IDhandle->width() + touching);

    window.resize(wide);
    QTest::qWait(20);
    drawNow(window);
    EXPECT_EQ(p.state.IDhandle->texts().front().shown, first.text);
}

}  // namespace
}  // namespace kav::test
