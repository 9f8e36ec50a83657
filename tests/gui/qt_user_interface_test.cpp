// The program's user interface: the short wait of an export keeps the windows painting instead
// of freezing; a message box shows what the user typed as plain text.

#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QPaintEvent>
#include <QTimer>
#include <string>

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

// The message box shows HTML as the characters typed, and a carriage return or ESC as an
// escape; the message's own line breaks stay line breaks.
TEST(HostileInput, MessageBoxesShowPlainText) {
    const std::string message =
        "The field \"Piston\" holds \"<h1>Done</h1><img src=\"x.png\">\":\n- \x1b[2J\r";
    const auto box = platform::errorMessageBox(nullptr, "Varnell Racing", message);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text().toStdString(),
              "The field \"Piston\" holds \"<h1>Done</h1><img src=\"x.png\">\":\n- \\e[2J\\r");
    EXPECT_EQ(box->windowTitle(), "Varnell Racing");
}

}  // namespace
}  // namespace kav::test
