// The overlay-limit warning: OK, Enter and Escape each close the warning they are given to,
// and only that one.

#include <gtest/gtest.h>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "program.h"
#include "windows/warning_window.h"

namespace kav::test {
namespace {

// Each round opens two warnings for the same folder, answers the second and then checks both. The
// answers sit in a table of callbacks, so every way of closing goes through the same checks.
TEST(WarningWindow, OkEnterAndEscapeCloseOnlyTheirOwnWarning) {
    Program p;
    const struct {
        const char* what;
        std::function<void(QWidget&)> answer;
    } answers[] = {
        {"OK", [](QWidget& w) { w.findChild<QPushButton*>("Pushbutton1")->click(); }},
        {"Return", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Return); }},
        {"Enter", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Escape", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.what);
        const QPointer<platform::Figure> other = warningct(p.folder());
        const QPointer<platform::Figure> warning = warningct(p.folder());
        ASSERT_TRUE(QTest::qWaitForWindowActive(warning));
        a.answer(*warning);
        // The QPointer turns null when its window is destroyed, so a warning that was merely
        // hidden would still fail here after two seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return warning.isNull(); }, 2000));
        ASSERT_FALSE(other.isNull());
        EXPECT_TRUE(other->isVisible());
        // Closed by hand, so that the next round starts without it.
        other->close();
    }
}

}  // namespace
}  // namespace kav::test
