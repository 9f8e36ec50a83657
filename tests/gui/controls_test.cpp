// The main window's controls under the hand: Tab order, the wheel over popups, and the
// highlighted row of an open popup list.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <map>

#include "program.h"

namespace kav::test {
namespace {

std::string describe(const QWidget* w) {
    if (qobject_cast<const QComboBox*>(w) != nullptr) {
        return "popup " + w->objectName().toStdString();
    }
    if (qobject_cast<const QLineEdit*>(w) != nullptr) {
        return "edit " + w->objectName().toStdString();
    }
    if (const auto* b = qobject_cast<const QPushButton*>(w)) {
        return "button " + b->text().trimmed().toStdString();
    }
    return "box " + w->objectName().toStdString();
}

QWidget* activeMainWindow(Program& p) {
    QWidget* main = &p.window(1);
    main->show();
    main->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(main));
    return main;
}

TEST(Controls, TabMovesThroughTheControlsInScreenOrder) {
    Program p;
    activeMainWindow(p);
    const std::vector<std::string> expected = {
        "button Setting",      "popup CompressionValve",
        "popup ReboundValve",  "popup CompressionSpring",
        "popup ReboundSpring", "button LSC",
        "popup LSC",           "popup LSR",
        "button LSR",          "button HSC",
        "popup HSC",           "popup HSR",
        "button HSR",          "edit internalshaft",
        "edit externalshaft",  "edit piston",
        "edit motionratio",    "button Add 3rd",
        "edit slope",          "button Linear",
        "button Plot",         "button Clear",
        "box clearall",        "button Update #",
        "edit curveselect",    "button Export #",
        "edit plotindex",      "button Save",
        "button Load",         "button Import",
        "button Roehrig",      "box holdimport",
        "box holdroehrig",     "box SIUnits",
        "edit xmin",           "edit xmax",
        "edit ymin",           "edit ymax",
        "button Rescale",      "box USUnits",
        "button Balance",      "button Print",
        "box printall",        "button EXIT",
    };
    auto* first = p.window(1).findChild<QPushButton*>();
    for (QPushButton* b : p.window(1).findChildren<QPushButton*>()) {
        if (b->text() == "Setting") {
            first = b;
        }
    }
    first->setFocus(Qt::OtherFocusReason);
    std::vector<std::string> visited{describe(QApplication::focusWidget())};
    for (std::size_t i = 1; i < expected.size() + 1; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(describe(QApplication::focusWidget()));
    }
    std::vector<std::string> once(visited.begin(), visited.end() - 1);
    EXPECT_EQ(once, expected);
    // After EXIT the focus goes round to the top again.
    EXPECT_EQ(visited.back(), expected.front());
}

// Turns the wheel over the middle of `w` as the hand does (down when `notches` is negative):
// an event from the window system, which goes on to the widgets around `w` when `w` takes
// none of it.
void turnWheel(QWidget* w, int notches) {
    const QPointF local = QRectF(w->rect()).center();
    QWheelEvent event(local, w->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Delivered as the window system delivers it (sendEvent would mark it as the program's).
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(w, &event);
}

// Sees the wheel events that reach a widget.
class WheelWatcher : public QObject {
public:
    int wheels = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            ++wheels;
        }
        return QObject::eventFilter(watched, event);
    }
};

TEST(Controls, WheelOverAPopupWithoutFocusChangesNoSetting) {
    Program p;
    QWidget* main = activeMainWindow(p);
    auto* lsc = main->findChild<QComboBox*>("LSC");
    main->findChild<QLineEdit*>("slope")->setFocus(Qt::OtherFocusReason);
    WheelWatcher around;
    lsc->parentWidget()->installEventFilter(&around);

    // Three notches while scrolling down the window, the pointer passing over LSC.
    for (int i = 0; i < 3; ++i) {
        turnWheel(lsc, -1);
    }
    EXPECT_EQ(p.controls.position("LSC"), 31);
    EXPECT_FALSE(lsc->hasFocus());
    // The notches go on to the window around the popup (which scrolls when it is scrollable).
    EXPECT_EQ(around.wheels, 3);

    // With the keyboard focus, the wheel steps through the positions as before.
    lsc->setFocus(Qt::OtherFocusReason);
    turnWheel(lsc, -1);
    EXPECT_EQ(p.controls.position("LSC"), 32);
    EXPECT_EQ(around.wheels, 3);
}

int lightness(QRgb c) {
    return qGray(c);
}

TEST(Controls, OpenPopupListHighlightsTheCurrentItemReadably) {
    Program p;
    QWidget* main = activeMainWindow(p);
    auto* lsc = main->findChild<QComboBox*>("LSC");
    lsc->showPopup();
    QAbstractItemView* list = lsc->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const QModelIndex current = list->currentIndex();
    ASSERT_EQ(current.row(), 30);
    list->scrollTo(current);
    QTest::qWait(50);
    const QImage row = list->viewport()->grab(list->visualRect(current)).toImage();

    // The row's ground is its most common colour; the text is what stands out from it.
    std::map<QRgb, int> counts;
    for (int y = 0; y < row.height(); ++y) {
        for (int x = 0; x < row.width(); ++x) {
            ++counts[row.pixel(x, y)];
        }
    }
    const QRgb ground = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                            return a.second < b.second;
                        })->first;
    EXPECT_LT(lightness(ground), 200) << "the current row is not highlighted";
    int textPixels = 0;
    for (const auto& [colour, count] : counts) {
        if (std::abs(lightness(colour) - lightness(ground)) > 100) {
            textPixels += count;
        }
    }
    EXPECT_GT(textPixels, 10) << "the current row's text does not stand out";
    lsc->hidePopup();
}

}  // namespace
}  // namespace kav::test
