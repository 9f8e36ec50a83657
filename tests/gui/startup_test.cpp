// Start-up: the four windows, their controls and axes as the engineer first sees them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "app/startup.h"
#include "core/error.h"
#include "core/matfile/matfile.h"
#include "program.h"

namespace kav::test {
namespace {

// Compares what startUp leaves behind with the values the engineer should meet first. Most tests
// build a Program and read its numbered windows, its controls by tag and its shared state straight
// away. Three call startUp themselves on a scratch copy of the sample folder: one needs its own
// action callback, the other two must damage a data file first. The axes handles in the shared
// state are compared by address with the axes found by tag in the windows, because later drawing
// through the state has to land in the visible plot.
TEST(StartUp, NumbersTheFourWindowsInCreationOrderAndLeavesTheMainWindowCurrent) {
    Program p;
    const char* titles[] = {"Varnell Racing", "Damper Curve Comparison", "Left Hand Turn",
                            "Right Hand Turn"};
    for (int n = 1; n <= 4; ++n) {
        // An assertion, so that a missing window ends the test here instead of being used in the
        // lines below.
        ASSERT_NE(p.figures.figure(n), nullptr);
        // Figure numbers start at 1 and the array at 0: window 3 is compared with titles[2], "Left
        // Hand Turn".
        EXPECT_EQ(p.window(n).windowTitle().toStdString(), titles[n - 1]);
        // The four windows share one object name, so only the number tells them apart.
        EXPECT_EQ(p.window(n).objectName(), "Fig1");
        EXPECT_TRUE(p.window(n).isVisible());
    }
    // The number after the last one yields null, which shows that no fifth window was made.
    EXPECT_EQ(p.figures.figure(5), nullptr);
    // Creating windows 2 to 4 must not leave the last of them current.
    EXPECT_EQ(p.figures.current(), 1);
}

TEST(StartUp, MainWindowControlsHoldTheirInitialValues) {
    Program p;
    platform::Controls& c = p.controls;
    // Imperial is the system in force at the start. The limits and axis labels checked in the
    // tests below are in inches/s and lbs for that reason.
    EXPECT_EQ(c.value("USUnits"), 1);
    EXPECT_EQ(c.value("SIUnits"), 0);
    // The fields are compared as text, not as numbers, so "10.0" in place of "10" would fail.
    const std::pair<const char*, const char*> texts[] = {
        {"xmin", "0"},           {"xmax", "10"},       {"ymin", "-500"},  {"ymax", "500"},
        {"motionratio", "1"},    {"slope", "25"},      {"piston", "36"},  {"externalshaft", "12"},
        {"internalshaft", "12"}, {"curveselect", "1"}, {"plotindex", "1"}};
    for (const auto& [tag, text] : texts) {
        EXPECT_EQ(c.text(tag), text) << tag;
    }
    EXPECT_EQ(c.value("clearall"), 1);
    for (const char* tag : {"holdimport", "holdroehrig", "printall"}) {
        EXPECT_EQ(c.value(tag), 0) << tag;
    }
    const std::pair<const char*, int> positions[] = {{"CompressionValve", 3},
                                                     {"ReboundValve", 3},
                                                     {"CompressionSpring", 2},
                                                     {"ReboundSpring", 2},
                                                     {"LSC", 31},
                                                     {"LSR", 31},
                                                     {"HSC", 11},
                                                     {"HSR", 11}};
    for (const auto& [tag, position] : positions) {
        EXPECT_EQ(c.position(tag), position) << tag;
    }
    // Adjuster items are click numbers: item 31 shows click 30, the reference bleed.
    EXPECT_EQ(c.selectedItem("LSC"), "30");
    // The same offset as for LSC, with a shorter way up: position 11 shows click 10.
    EXPECT_EQ(c.selectedItem("HSC"), "10");
}

TEST(StartUp, ControlsSitWhereTheLayoutPutsThemFromTheBottomLeftCorner) {
    Program p;
    platform::Figure& main = p.window(1);
    const auto* plot = main.findChild<QPushButton*>("Pushbutton1");
    ASSERT_NE(plot, nullptr);
    // 388 x 639, widened to the right as far as "Setting" needs to show its text whole.
    const QPushButton* setting = nullptr;
    // The button is looked up by its caption. The loop runs to the end, so if two buttons had this
    // caption the last one would be kept.
    for (const QPushButton* b : main.findChildren<QPushButton*>()) {
        setting = b->text() == "Setting" ? b : setting;
    }
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(main.height(), 639);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. A button at x 350 that
    // is 60 wide has right() 409 and needs a window 410 wide; one that ends before 388 leaves the
    // width at 388.
    EXPECT_EQ(main.width(), std::max(388, setting->geometry().right() + 1));
    // Strictly greater, because a button exactly as wide as its text would leave no room for its
    // frame.
    EXPECT_GT(setting->width(), setting->fontMetrics().horizontalAdvance("Setting"));
    // [136 245 53 17] from the bottom-left: the top edge is 639 - 245 - 17 = 377.
    QPushButton* plotButton = nullptr;
    for (QPushButton* b : main.findChildren<QPushButton*>()) {
        if (b->text() == "Plot")
            plotButton = b;
    }
    ASSERT_NE(plotButton, nullptr);
    EXPECT_EQ(plotButton->geometry(), QRect(136, 377, 53, 17));
    EXPECT_EQ(plotButton->toolTip(),
              "Plots the damper you built. You can overlay up to 14 graphs. (Ctrl+Return)");
    // The curve number fields lie over the ends of their buttons.
    auto* plotindex = main.findChild<QLineEdit*>("plotindex");
    QWidget* under = nullptr;
    for (QPushButton* b : main.findChildren<QPushButton*>()) {
        // The trailing blanks belong to the caption and must match exactly. They keep the text
        // clear of the button's end, where the number field lies.
        if (b->text() == "Export #     ")
            under = b;
    }
    ASSERT_NE(under, nullptr);
    const QList<QObject*>& order = main.children();
    // Qt paints sibling widgets in the order of the parent's child list, so the field has to come
    // later in it than the button or it would be hidden underneath.
    EXPECT_GT(order.indexOf(plotindex), order.indexOf(under));
    EXPECT_TRUE(under->geometry().contains(plotindex->geometry()));
}

TEST(StartUp, EveryButtonSendsItsActionNameAndNothingElseDoes) {
    ScratchFolder scratch;
    std::filesystem::copy(sampleWorkingFolder(), scratch.path(),
                          std::filesystem::copy_options::recursive);
    SharedState state;
    platform::Figures figures;
    std::vector<std::string> sent;
    // The callback only notes the action names. Clicking EXIT, Print or Save below therefore
    // carries out nothing through it, and the list shows exactly what was sent.
    startUp(state, figures, scratch.path(), [&sent](const std::string& a) { sent.push_back(a); });
    platform::Figure& main = *figures.figure(1);

    // Captions on the left as shown on the buttons, action names on the right. Several differ,
    // such as Plot and "view" or Setting and "stacks", so changing one side means checking the
    // other.
    const std::pair<const char*, const char*> buttons[] = {{"Clear", "clear"},
                                                           {"Plot", "view"},
                                                           {"Import", "import"},
                                                           {"Export #     ", "export"},
                                                           {"Update #     ", "overwrite"},
                                                           {"Save", "save"},
                                                           {"Load", "load"},
                                                           {"Roehrig", "roehrig"},
                                                           {"Print", "print"},
                                                           {"Add 3rd", "add3rd"},
                                                           {"Rescale", "rescale"},
                                                           {"EXIT", "exit"},
                                                           {"Setting", "stacks"},
                                                           {"Linear", "linear"},
                                                           {"LSC", "lscscan"},
                                                           {"HSC", "hscscan"},
                                                           {"LSR", "lsrscan"},
                                                           {"HSR", "hsrscan"},
                                                           {"Balance", "balance"}};
    for (const auto& [text, action] : buttons) {
        // Emptied for each button, so that an action left from the previous one cannot hide a
        // button that sends nothing.
        sent.clear();
        int found = 0;
        for (QPushButton* b : main.findChildren<QPushButton*>()) {
            if (b->text() == text) {
                b->click();
                // Counting the matches catches two faults that the list alone would blur: a
                // caption that is missing and a caption used twice.
                ++found;
            }
        }
        EXPECT_EQ(found, 1) << text;
        // The list is read right after the click, so the action has to arrive before click()
        // returns. Comparing the whole list also rejects a second, unwanted action.
        EXPECT_EQ(sent, std::vector<std::string>{action}) << text;
    }
    sent.clear();
    // Imperial is on at first, so pressing metric and then imperial changes the choice both times
    // and gives "si" before "us".
    main.findChild<QRadioButton*>("SIUnits")->click();
    main.findChild<QRadioButton*>("USUnits")->click();
    EXPECT_EQ(sent, (std::vector<std::string>{"si", "us"}));

    sent.clear();
    for (QCheckBox* box : main.findChildren<QCheckBox*>())
        box->click();
    // The popups checked in the initial values start at position 2 or higher, so index 0 is a real
    // change for them and makes Qt emit its change signal.
    for (QComboBox* popup : main.findChildren<QComboBox*>())
        popup->setCurrentIndex(0);
    for (QLineEdit* field : main.findChildren<QLineEdit*>())
        field->setText("7");
    // Check boxes, popups and fields are only read when a button's action runs; changing them must
    // not start one.
    EXPECT_TRUE(sent.empty());
}

TEST(StartUp, ComparisonWindowShowsEmptyAxesWithGridAndUsLabels) {
    Program p;
    platform::Axes* plot = &p.state.plothandle.get();
    // Compares addresses: the handle in the state must refer to the very axes in window 2, not to
    // another with equal settings.
    EXPECT_EQ(plot, p.window(2).axes("plotwindow"));
    EXPECT_EQ(&p.state.IDhandle.get(), p.window(2).axes("ID"));
    // The limits are fixed, so drawing a curve does not rescale the plot to fit its data.
    EXPECT_FALSE(plot->limitsAutomatic());
    // The same numbers as the initial xmin, xmax, ymin and ymax fields, so that fields and plot
    // agree before anything is pressed.
    EXPECT_EQ(plot->xLimits(), platform::Range(0, 10));
    EXPECT_EQ(plot->yLimits(), platform::Range(-500, 500));
    EXPECT_TRUE(plot->gridVisible());
    EXPECT_EQ(plot->title(), "Damper Curve Comparison");
    EXPECT_EQ(plot->xLabel(), "Velocity (inches/s)");
    EXPECT_EQ(plot->yLabel(), "Force (lbs)");
    EXPECT_TRUE(plot->lines().empty());
    // The ID axes start out invisible: no frame, no lines and no texts.
    EXPECT_FALSE(p.state.IDhandle->axesVisible());
    EXPECT_TRUE(p.state.IDhandle->lines().empty());
    EXPECT_TRUE(p.state.IDhandle->texts().empty());
    platform::Axes* logo = p.window(2).axes("Axes1");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->image().size(), QSize(167, 78));
    EXPECT_FALSE(logo->axesVisible());
}

TEST(StartUp, TurnWindowsHaveOneAxesPerTagWithTheirLimitsAndLabels) {
    Program p;
    // Ties a window number and the suffix of its tags to the three handles kept in the state, so
    // that one loop can check both turn windows and would notice handles swapped between left and
    // right.
    struct Turn {
        int number;
        const char* suffix;
        const char* title;
        platform::Axes* force;
        platform::Axes* balance;
        platform::Axes* legend;
    };
    const Turn turns[] = {{3, "_lht", "Left Hand Turn", &p.state.plothandle_lht.get(),
                           &p.state.balance_lht.get(), &p.state.ID_lht.get()},
                          {4, "_rht", "Right Hand Turn", &p.state.plothandle_rht.get(),
                           &p.state.balance_rht.get(), &p.state.ID_rht.get()}};
    for (const Turn& t : turns) {
        platform::Figure& w = p.window(t.number);
        for (const char* tag : {"plotwindow", "balance", "ID"}) {
            // Exactly one match, for example for "plotwindow_lht". With two axes under one tag, a
            // lookup by tag could return the one that the state does not point to.
            EXPECT_EQ(w.findChildren<platform::Axes*>(QString(tag) + t.suffix).size(), 1)
                << tag << t.suffix;
        }
        EXPECT_EQ(t.force, w.axes(QString("plotwindow") + t.suffix));
        EXPECT_EQ(t.balance, w.axes(QString("balance") + t.suffix));
        EXPECT_EQ(t.legend, w.axes(QString("ID") + t.suffix));
        EXPECT_EQ(t.force->title().toStdString(), t.title);
        EXPECT_EQ(t.force->yLabel(), "Force (lbs)");
        // The force plot has no velocity label; the balance axes of the same window carry it.
        EXPECT_EQ(t.force->xLabel(), "");
        EXPECT_EQ(t.force->xLimits(), platform::Range(0, 10));
        EXPECT_EQ(t.force->yLimits(), platform::Range(-500, 500));
        EXPECT_EQ(t.balance->xLabel(), "Velocity (inches/s)");
        EXPECT_EQ(t.balance->yLabel(), "% Front");
        // The balance is a percentage, so its axis runs from 0 to 100 whatever the force limits
        // are.
        EXPECT_EQ(t.balance->yLimits(), platform::Range(0, 100));
        EXPECT_TRUE(t.force->gridVisible());
        EXPECT_TRUE(t.balance->gridVisible());
        EXPECT_FALSE(t.legend->axesVisible());
    }
}

TEST(StartUp, StartsWithNoCurvesAndDialogsInTheDataFolder) {
    Program p;
    // The counter is the number the next curve will get, not the number of curves stored: it is 1
    // while plotdata is empty and 2 after the first plot.
    EXPECT_EQ(p.state.counter, 1);
    EXPECT_EQ(p.state.counter2, 1);
    EXPECT_TRUE(p.state.plotdata.empty());
    // Appending an empty path adds a trailing separator. Path comparison counts it as an element,
    // so "data" without the separator would not be equal.
    EXPECT_EQ(p.state.pn, p.folder() / "data" / "");
    EXPECT_TRUE(p.state.sitous_vel.empty());
}

TEST(StartUp, StopsBeforeAnyWindowWhenTheValvingMatrixIsMissing) {
    ScratchFolder scratch;
    std::filesystem::copy(sampleWorkingFolder(), scratch.path(),
                          std::filesystem::copy_options::recursive);
    // Removed from the scratch copy only; the sample folder serves the other tests too.
    std::filesystem::remove(scratch.path() / "kav_matrix_2011_4.mat");
    SharedState state;
    platform::Figures figures;
    // Caught by hand instead of with a throw assertion, because the text of the message has to be
    // examined. FAIL() returns from the test if startUp does not throw.
    try {
        startUp(state, figures, scratch.path(), [](const std::string&) {});
        FAIL() << "start-up went on without the valving matrix";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("kav_matrix_2011_4.mat"), std::string::npos)
            << e.what();
    }
    // The matrix has to be read before the first window is made. Were the order reversed, a failed
    // start would leave a window behind.
    EXPECT_EQ(figures.figure(1), nullptr);
}

TEST(StartUp, NamesAMissingLayoutVariable) {
    ScratchFolder scratch;
    std::filesystem::copy(sampleWorkingFolder(), scratch.path(),
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path layout = scratch.path() / "plotfigure.mat";
    const mat::File original = mat::File::read(layout);
    std::vector<std::pair<std::string, mat::Value>> kept;
    for (const std::string& name : original.names()) {
        // Every variable except mat3 is written back unchanged. The file stays readable, and only
        // the look-up of that one name can fail.
        if (name != "mat3")
            kept.emplace_back(name, original.get(name));
    }
    mat::write(layout, kept);
    SharedState state;
    platform::Figures figures;
    try {
        startUp(state, figures, scratch.path(), [](const std::string&) {});
        FAIL() << "start-up went on without the legend position";
    } catch (const Error& e) {
        const std::string message = e.what();
        // The message must name both the variable and the file, since either alone would not tell
        // the user what to repair.
        EXPECT_NE(message.find("mat3"), std::string::npos) << message;
        EXPECT_NE(message.find("plotfigure.mat"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace kav::test
