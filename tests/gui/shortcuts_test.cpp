// The keyboard in the main window: Enter in a limit field applies the limits as Rescale does,
// and Ctrl+S, Ctrl+O, Ctrl+P, Ctrl+Q and Ctrl+Return send the action of Save, Load, Print,
// EXIT and Plot wherever the focus is; the tooltips name the keys.

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/startup.h"
#include "program.h"
#include "windows/setup_finder_window.h"

namespace kav::test {
namespace {

// The program's windows with a sink that keeps the action names instead of running them.
struct Recorded {
    Recorded() {
        std::filesystem::copy(sampleWorkingFolder(), scratch.path(),
                              std::filesystem::copy_options::recursive);
        startUp(state, figures, scratch.path(),
                [this](const std::string& a) { sent.push_back(a); });
        main = figures.figure(1);
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main));
    }
    QWidget* child(const char* tag) const { return main->findChild<QWidget*>(tag); }
    QPushButton* button(const QString& text) const {
        for (QPushButton* b : main->findChildren<QPushButton*>()) {
            if (b->text() == text) {
                return b;
            }
        }
        return nullptr;
    }

    ScratchFolder scratch;
    SharedState state;
    platform::Figures figures;
    std::vector<std::string> sent;
    platform::Figure* main = nullptr;
};

TEST(Shortcuts, EachSendsItsButtonsActionFromAnyControl) {
    Recorded r;
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* action;
    };
    const Key keys[] = {
        {Qt::Key_S, Qt::ControlModifier, "save"},
        {Qt::Key_O, Qt::ControlModifier, "load"},
        {Qt::Key_P, Qt::ControlModifier, "print"},
        {Qt::Key_Q, Qt::ControlModifier, "exit"},
        {Qt::Key_Return, Qt::ControlModifier, "view"},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, "view"},
    };
    // A limit field (whose own Enter rescales), another field, a popup and a button.
    for (const char* tag : {"xmax", "slope", "HSC", "Pushbutton1"}) {
        QWidget* focus = r.child(tag);
        ASSERT_NE(focus, nullptr) << tag;
        focus->setFocus(Qt::OtherFocusReason);
        for (const Key& k : keys) {
            r.sent.clear();
            QTest::keyClick(focus, k.key, k.modifiers);
            EXPECT_EQ(r.sent, std::vector<std::string>{k.action}) << tag << " " << k.action;
        }
    }
    // Without Ctrl the letters are typed, nothing is sent.
    r.sent.clear();
    auto* slope = qobject_cast<QLineEdit*>(r.child("slope"));
    slope->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(slope, "sopq");
    EXPECT_EQ(slope->text(), "25sopq");
    EXPECT_TRUE(r.sent.empty());
}

TEST(Shortcuts, TooltipsKeepTheirTextAndNameTheKeys) {
    Recorded r;
    const std::pair<const char*, const char*> tips[] = {
        {"Plot", "Plots the damper you built. You can overlay up to 14 graphs. (Ctrl+Return)"},
        {"Save",
         "Saves latest plotted damper curve for easy access through the LOAD button (Ctrl+S)"},
        {"Load", "Load a saved damper curve. (Ctrl+O)"},
        {"Print", "Ctrl+P"},
        {"EXIT", "Ctrl+Q"},
    };
    for (const auto& [text, tip] : tips) {
        QPushButton* b = r.button(text);
        ASSERT_NE(b, nullptr) << text;
        EXPECT_EQ(b->toolTip(), tip);
    }
    for (const char* tag : {"xmin", "xmax", "ymin", "ymax"}) {
        EXPECT_EQ(r.child(tag)->toolTip(), "Enter applies the limits, as Rescale does") << tag;
    }
}

// Ctrl+F runs the finder's window command through the dispatcher: a failure reaches the user
// as one message instead of escaping the event loop, and the keys work again once the cause
// is gone. Here the main window has lost the "Metric" button the finder reads its units from.
TEST(Shortcuts, CtrlFThatCannotOpenTheFinderIsReportedOnce) {
    Program p;
    QWidget* main = &p.window(1);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QWidget* metric = main->findChild<QWidget*>("SIUnits");
    metric->setObjectName("lost");
    QTest::keyClick(main, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(p.ui.errors,
              std::vector<std::string>{"The main window has no control \"SIUnits\" any more."});
    EXPECT_EQ(p.figures.named(setupFinderTitle), nullptr);

    metric->setObjectName("SIUnits");
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(p.ui.errors.size(), 1u);
    ASSERT_NE(p.figures.named(setupFinderTitle), nullptr);
    EXPECT_TRUE(p.figures.named(setupFinderTitle)->isVisible());
}

TEST(LimitFields, EnterSendsRescaleAndOtherFieldsSendNothing) {
    Recorded r;
    for (const char* tag : {"xmin", "xmax", "ymin", "ymax"}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            r.sent.clear();
            QTest::keyClick(r.child(tag), key);
            EXPECT_EQ(r.sent, std::vector<std::string>{"rescale"}) << tag;
        }
    }
    r.sent.clear();
    for (const char* tag : {"slope", "motionratio", "piston", "plotindex", "curveselect"}) {
        QTest::keyClick(r.child(tag), Qt::Key_Return);
    }
    EXPECT_TRUE(r.sent.empty());
}

TEST(LimitFields, EnterRescalesThePlotToTheTypedLimits) {
    Program p;
    p.press("view");
    const auto field = [&](const char* tag) { return p.window(1).findChild<QLineEdit*>(tag); };
    const std::pair<const char*, const char*> typed[] = {
        {"xmin", "1"}, {"xmax", "20"}, {"ymin", "-300"}, {"ymax", "400"}};
    for (const auto& [tag, text] : typed) {
        field(tag)->selectAll();
        QTest::keyClicks(field(tag), text);
    }
    // Typing alone changes nothing on the plot.
    EXPECT_EQ(p.state.plothandle->xLimits(), platform::Range(0, 10));
    QTest::keyClick(field("ymax"), Qt::Key_Return);
    EXPECT_TRUE(p.ui.errors.empty());
    EXPECT_EQ(p.state.plothandle->xLimits(), platform::Range(1, 20));
    EXPECT_EQ(p.state.plothandle->yLimits(), platform::Range(-300, 400));
    // The stored curve is drawn again under the new limits.
    EXPECT_EQ(p.state.plothandle->lines().size(), 2u);
}

}  // namespace
}  // namespace kav::test
