// The plot windows readable at the size the screen gives them: run by the window tests on
// their own screen, and by ctest on the screens of a 1366 x 768 laptop at 100, 150 and 200 %
// display scale and of a 1920 x 1080 desktop (the offscreen platform's screen of that size,
// QT_SCALE_FACTOR), where the comparison window is narrowed beside the main window or
// shrunk to the screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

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

// The tooltip of the plot at `at` of the legend, as the pointer resting there shows it.
QString toolTipAt(platform::Axes& legend, QPointF at) {
    QWidget* target = legend.childAt(at.toPoint());
    if (target == nullptr) {
        return "no plot at " + QString::number(at.x()) + "," + QString::number(at.y());
    }
    QHelpEvent event(QEvent::ToolTip, target->mapFrom(&legend, at.toPoint()),
                     legend.mapToGlobal(at.toPoint()));
    QApplication::sendEvent(target, &event);
    return QToolTip::text();
}

// True when `shown` is `text` cut in its middle: its start, "…", its end.
bool cutInItsMiddle(const QString& shown, const QString& text) {
    const QStringList parts = shown.split(QChar(0x2026));
    return parts.size() == 2 && !parts[0].isEmpty() && !parts[1].isEmpty() &&
           text.startsWith(parts[0]) && text.endsWith(parts[1]) &&
           parts[0].size() + parts[1].size() < text.size();
}

// A legend line too long for its panel at the smallest size breaks onto lines under itself:
// first after the "/" that parts compression from rebound, then between other settings, never
// inside one; only where a setting alone is too wide is it shortened in its middle, whole in its
// tooltip. What reads back is the line as given, and it is whole on one line again when the
// window is wide again. On the window tests' screen (100 %), one curve in window 2.
TEST(PlotWindowLegend, ALineTooLongBreaksBetweenItsSettingsAndOnlyThenIsShortenedInItsMiddle) {
    Program p;
    p.press("view");
    platform::Figure& window = p.window(2);
    platform::Axes& legend = *p.state.IDhandle;
    const QString text = QString::fromStdString(p.state.curve(1).curveID1);
    ASSERT_EQ(text, "1  Comp:  C3-S2  LSC30 - HSC10  /   Reb:  R3-S2  LSR30 - HSR10");
    enum class Shown { OneLine, AfterTheSlash, AtSeveralSettings, CutInItsMiddle };
    const struct {
        int width;
        Shown shown;
    } cases[] = {
        {window.width(), Shown::OneLine},
        {360, Shown::AfterTheSlash},
        {240, Shown::AtSeveralSettings},
        // The last: the tooltip stays up after it.
        {160, Shown::CutInItsMiddle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        window.resize(c.width, window.height());
        QTest::qWait(20);
        drawNow(window);
        const platform::Axes::Text first = legend.texts().front();
        EXPECT_EQ(first.text, text);
        EXPECT_TRUE(first.box.right() <= legend.width() + touching)
            << describe(first.box) << " in " << legend.width();
        const QString tip = toolTipAt(legend, first.box.center());
        switch (c.shown) {
            case Shown::OneLine:
                EXPECT_EQ(first.shown, text);
                EXPECT_EQ(tip, "");
                break;
            case Shown::AfterTheSlash:
                EXPECT_EQ(first.shown,
                          "1  Comp:  C3-S2  LSC30 - HSC10  /\nReb:  R3-S2  LSR30 - HSR10");
                EXPECT_EQ(tip, "");
                break;
            case Shown::AtSeveralSettings:
                EXPECT_TRUE(shownWhole(first.shown, text)) << first.shown.toStdString();
                EXPECT_GE(first.shown.count('\n'), 2) << first.shown.toStdString();
                EXPECT_TRUE(first.shown.contains("LSC30 - HSC10")) << first.shown.toStdString();
                EXPECT_TRUE(first.shown.contains("LSR30 - HSR10")) << first.shown.toStdString();
                EXPECT_EQ(tip, "");
                break;
            case Shown::CutInItsMiddle:
                EXPECT_TRUE(cutInItsMiddle(first.shown, text)) << first.shown.toStdString();
                EXPECT_EQ(tip, text);
                break;
        }
    }
    // The entries lie apart however their lines are broken.
    window.resize(240, window.height());
    QTest::qWait(20);
    drawNow(window);
    expectLegendWholeAndApart(window, legend);

    window.resize(cases[0].width, window.height());
    QTest::qWait(20);
    drawNow(window);
    EXPECT_EQ(legend.texts().front().shown, text);
}

}  // namespace
}  // namespace kav::test
