// The short wait of an export: the windows keep painting meanwhile instead of freezing.

#include <gtest/gtest.h>
#include <QApplication>
#include <QPaintEvent>
#include <QTimer>

#include "platform/qt_user_interface.h"

namespace kav::test {
namespace {

class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        QWidget::paintEvent(event);
    }
};

TEST(Pause, KeepsTheWindowsPaintedMeanwhile) {
    PaintCounter window;
    window.resize(200, 100);
    window.show();
    QApplication::processEvents();
    window.paints = 0;

    // The window needs painting again during the wait (as one uncovered by another would).
    int paintsDuringPause = -1;
    QTimer::singleShot(50, &window, [&] { window.update(); });
    QTimer::singleShot(250, &window, [&] { paintsDuringPause = window.paints; });
    platform::QtUserInterface ui;
    ui.pause(400);

    EXPECT_GE(paintsDuringPause, 1);
}

}  // namespace
}  // namespace kav::test
