// The program on a real X display (Xvfb at 1366 x 768, at the display scale in QT_SCALE_FACTOR,
// with or without a window manager; run_under_xvfb.sh sets it up): every window's frame lies
// inside the screen, the main window is in front, and every control of the main window takes
// a real mouse click, also after the actions that draw in the other windows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <cmath>

#include "../gui/plot_window_texts.h"
#include "../gui/program.h"
#include "windows/car_window.h"
#include "windows/force_table_window.h"
#include "windows/setup_finder_window.h"
#include "windows/warning_window.h"

namespace kav::test {
namespace {

// Counts the real mouse presses a control receives.
class PressCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Two quick clicks in one window arrive as a double click.
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            ++presses;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Runs a tool of the X display; the test fails when it cannot run.
void runTool(const QString& program, const QStringList& arguments) {
    const int code = QProcess::execute(program, arguments);
    ASSERT_EQ(code, 0) << program.toStdString() << ' ' << arguments.join(' ').toStdString();
}

// Clicks the middle of `w` with the X server's own pointer, in device pixels.
void clickWithThePointer(QWidget* w) {
    const QPoint centre = w->mapToGlobal(w->rect().center());
    const double ratio = w->devicePixelRatioF();
    runTool("xdotool", {"mousemove", "--sync", QString::number(std::lround(centre.x() * ratio)),
                        QString::number(std::lround(centre.y() * ratio)), "click", "1"});
}

// Lets the window manager map, frame and stack the windows.
void settle(Program& p) {
    for (int n = 1; n <= 4; ++n) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.window(n)));
    }
    QTest::qWait(400);
}

void saveScreenshot(const char* name) {
    const char* folder = std::getenv("KAV_SCREENSHOT_DIR");
    if (folder != nullptr) {
        runTool("import", {"-window", "root", QString(folder) + "/" + name + ".png"});
    }
}

// The window with the frame the window manager declares now (_NET_FRAME_EXTENTS under X).
// QWidget::frameGeometry is a copy taken at the window's last move or resize, which can
// predate the frame: it would hide a title bar above the screen.
QRect frameOnScreen(const QWidget& w) {
    return w.windowHandle() != nullptr ? w.windowHandle()->frameGeometry() : w.frameGeometry();
}

void expectFrameInsideTheScreen(const QWidget& w) {
    const QRect available = w.screen()->availableGeometry();
    const QRect frame = frameOnScreen(w);
    SCOPED_TRACE(w.windowTitle().toStdString());
    EXPECT_TRUE(available.contains(frame))
        << "frame " << frame.x() << ',' << frame.y() << ' ' << frame.width() << 'x'
        << frame.height() << " screen " << available.width() << 'x' << available.height();
}

TEST(Screen, EveryWindowFrameLiesInsideTheScreen) {
    Program p;
    settle(p);
    saveScreenshot("startup");
    for (int n = 1; n <= 4; ++n) {
        expectFrameInsideTheScreen(p.window(n));
    }
}

// The windows opened from the menus and keys are larger than a laptop's screen allows.
TEST(Screen, TheForceTableAndTheSetupFinderLieInsideTheScreen) {
    Program p;
    settle(p);
    platform::Figure& table = p.open("forcetable", forceTableTitle);
    platform::Figure* finder = &p.open("setupfinder", setupFinderTitle);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(finder));
    QTest::qWait(400);
    saveScreenshot("force_table_and_finder");
    expectFrameInsideTheScreen(table);
    expectFrameInsideTheScreen(*finder);
}

// The overlay-limit warning opens inside the screen, its title bar included, every time it
// opens, and a real Enter or Escape from the keyboard closes it.
TEST(Screen, TheKeysCloseTheWarning) {
    Program p;
    settle(p);
    for (const char* key : {"Escape", "Return", "KP_Enter"}) {
        SCOPED_TRACE(key);
        const QPointer<platform::Figure> warning = warningct(p.folder());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(warning));
        ASSERT_TRUE(QTest::qWaitForWindowActive(warning));
        QTest::qWait(400);
        saveScreenshot("warning");
        expectFrameInsideTheScreen(*warning);
        runTool("xdotool", {"key", "--clearmodifiers", key});
        EXPECT_TRUE(QTest::qWaitFor([&] { return warning.isNull(); }, 3000));
        if (!warning.isNull()) {
            warning->close();
        }
    }
}

// The room the screen leaves beside the main window, on its wider side.
int roomBesideTheMainWindow(const QWidget& main) {
    const QRect available = main.screen()->availableGeometry();
    const QRect frame = frameOnScreen(main);
    return std::max(available.right() - frame.right(), frame.left() - available.left());
}

// Where the screen leaves room for a plot beside the main window, the main window covers no
// other window: the plot windows and the windows opened later go beside it. The turn windows
// lie side by side or one title bar apart, so that both title bars show.
TEST(Screen, TheMainWindowCoversNoOtherWindowWhereThereIsRoom) {
    Program p;
    settle(p);
    platform::Figure& table = p.open("forcetable", forceTableTitle);
    platform::Figure* finder = &p.open("setupfinder", setupFinderTitle);
    platform::Figure* car = &p.open("car", carTitle);
    for (QWidget* w : {static_cast<QWidget*>(&table), static_cast<QWidget*>(finder),
                       static_cast<QWidget*>(car)}) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    QTest::qWait(400);
    saveScreenshot("layout");
    const QRect main = frameOnScreen(p.window(1));
    const QRect screen = p.window(1).screen()->availableGeometry();
    const int room = roomBesideTheMainWindow(p.window(1));
    if (room >= 240) {
        for (const QWidget* w :
             {static_cast<QWidget*>(&p.window(2)), static_cast<QWidget*>(&p.window(3)),
              static_cast<QWidget*>(&p.window(4)), static_cast<QWidget*>(&table),
              static_cast<QWidget*>(finder), static_cast<QWidget*>(car)}) {
            const QRect frame = frameOnScreen(*w);
            SCOPED_TRACE(w->windowTitle().toStdString() + " at " + std::to_string(frame.x()) + ',' +
                         std::to_string(frame.y()) + ' ' + std::to_string(frame.width()) + 'x' +
                         std::to_string(frame.height()) + ", the main window at " +
                         std::to_string(main.x()) + ',' + std::to_string(main.y()) + ' ' +
                         std::to_string(main.width()) + 'x' + std::to_string(main.height()));
            const int frameWidth = frame.width() - w->width();
            if (w->minimumSizeHint().width() + frameWidth <= room) {
                EXPECT_FALSE(main.intersects(frame));
            } else if (screen.right() - main.right() >= main.left() - screen.left()) {
                // Its controls need more than the room: it reaches over the main window no
                // further than they need, from the screen's far edge (within the pixel that
                // a fractional display scale rounds).
                EXPECT_NEAR(frame.right(), screen.right(), 1);
            } else {
                EXPECT_NEAR(frame.left(), screen.left(), 1);
            }
        }
    }
    const QRect left = frameOnScreen(p.window(3));
    const QRect right = frameOnScreen(p.window(4));
    const int leftClientTop = p.window(3).geometry().top();
    EXPECT_TRUE(!left.intersects(right) ||
                (right.top() >= leftClientTop && right.top() > left.top()))
        << "Left Hand Turn " << left.x() << ',' << left.y() << " Right Hand Turn " << right.x()
        << ',' << right.y();
}

// With the windows where the window manager put them, eight curves and then fourteen in window
// 2 and the balance in windows 3 and 4: every title, label, tick label and legend line whole,
// inside its window and its own axes, and clear of the others.
TEST(Screen, ThePlotWindowsTextsAreWholeWithTheirCurves) {
    Program p;
    settle(p);
    for (int curves : {8, 14}) {
        SCOPED_TRACE(std::to_string(curves) + " curves");
        while (p.state.counter - 1 < curves) {
            p.press("view");
        }
        p.press("balance");
        ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
        p.window(2).raise();
        QTest::qWait(200);  // the windows place their contents anew for what was drawn
        saveScreenshot(curves == 8 ? "eight_curves" : "fourteen_curves");
        for (int n = 2; n <= 4; ++n) {
            test::drawNow(p.window(n));
            test::expectDecorationsWhole(p.window(n));
        }
        test::expectLegendWholeAndApart(p.window(2), *p.state.IDhandle);
    }
}

// The main window is as wide as its controls: none is cut at its right edge, and only a screen
// too low for it makes it scroll, up and down.
TEST(Screen, TheMainWindowShowsEveryControlWholeWithoutASidewaysScrollBar) {
    Program p;
    settle(p);
    platform::Figure& main = p.window(1);
    // Beside the scroll bar, when the window scrolls.
    int visibleWidth = main.width();
    if (const auto* scroll = main.findChild<QScrollArea*>()) {
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        visibleWidth = scroll->viewport()->width();
    }
    for (const QPushButton* b : main.findChildren<QPushButton*>()) {
        if (b->isHidden()) {
            continue;
        }
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_TRUE(b->parentWidget()->rect().contains(b->geometry()));
        const QRect inWindow(b->mapTo(&main, QPoint(0, 0)), b->size());
        EXPECT_GE(inWindow.left(), 0);
        EXPECT_LE(inWindow.right(), visibleWidth - 1);
    }
}

// The interactive controls of the main window in creation order, EXIT last: it ends the run.
std::vector<QWidget*> interactiveControls(platform::Figure& main) {
    std::vector<QWidget*> controls;
    QWidget* exitButton = nullptr;
    for (QWidget* w : main.findChildren<QWidget*>()) {
        const bool interactive = qobject_cast<QAbstractButton*>(w) != nullptr ||
                                 qobject_cast<QComboBox*>(w) != nullptr ||
                                 (qobject_cast<QLineEdit*>(w) != nullptr &&
                                  qobject_cast<QComboBox*>(w->parent()) == nullptr);
        const auto* b = qobject_cast<QAbstractButton*>(w);
        if (b != nullptr && b->text() == "EXIT") {
            exitButton = w;
        } else if (interactive) {
            controls.push_back(w);
        }
    }
    controls.push_back(exitButton);
    return controls;
}

// Closes the windows an action opened besides the four of the run (the valving sheet).
void closeOtherWindows(Program& p) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        bool ours = false;
        for (int n = 1; n <= 4; ++n) {
            ours = ours || w == &p.window(n);
        }
        if (!ours && w->isVisible() && qobject_cast<platform::Figure*>(w) != nullptr) {
            w->close();
        }
    }
}

TEST(Screen, EveryControlOfTheMainWindowTakesAClick) {
    Program p;
    // Every file dialog is cancelled.
    p.ui.answers.assign(20, std::nullopt);
    settle(p);
    platform::Figure& main = p.window(1);
    for (QWidget* control : interactiveControls(main)) {
        SCOPED_TRACE(control->objectName().toStdString() + " " +
                     (qobject_cast<QAbstractButton*>(control)
                          ? qobject_cast<QAbstractButton*>(control)->text().toStdString()
                          : std::string()));
        main.scrollTo(control);
        QTest::qWait(150);
        PressCounter counter;
        control->installEventFilter(&counter);
        clickWithThePointer(control);
        EXPECT_TRUE(QTest::qWaitFor([&] { return counter.presses > 0; }, 3000))
            << "the click landed elsewhere: "
            << (QApplication::widgetAt(control->mapToGlobal(control->rect().center()))
                    ? QApplication::widgetAt(control->mapToGlobal(control->rect().center()))
                          ->objectName()
                          .toStdString()
                    : std::string("no widget"))
            << " at " << control->mapToGlobal(control->rect().center()).y();
        control->removeEventFilter(&counter);
        if (auto* popup = qobject_cast<QComboBox*>(control)) {
            popup->hidePopup();
        }
        QTest::qWait(100);
        closeOtherWindows(p);
        if (HasFailure()) {
            saveScreenshot("click-failed");
            return;
        }
    }
    EXPECT_EQ(p.ui.quitRequests, 1);
}

}  // namespace
}  // namespace kav::test
