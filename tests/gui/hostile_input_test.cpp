// What a hostile user types into the set-up fields: Plot refuses it before anything is stored
// or drawn, and the message box shows the text as plain text, its control characters escaped.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <string>
#include <vector>

#include "platform/qt_user_interface.h"
#include "program.h"

namespace kav::test {
namespace {

// Each entry, typed into one field with the others at their start values, ends Plot with one
// message that names the field and shows the text; nothing is stored and nothing drawn.
TEST(HostileInput, PlotRefusesWhatGivesNoFiniteCurveBeforeStoringIt) {
    struct Case {
        const char* tag;
        std::string typed;
        std::string shown;  // in the message
    };
    const std::vector<Case> cases{
        {"piston", "-36", "\"Piston\" holds \"-36\": a diameter must be more than 0 mm."},
        {"internalshaft", "-12", "\"Internal Shaft\" holds \"-12\": a shaft diameter"},
        {"piston", "1e300", "piston area of the field \"Piston\" (\"1e300\")"},
        {"motionratio", "1e-307", "no finite curve: the compression force at the wheel is inf"},
        {"motionratio", "1\r\n\r\n", "\"Motion Ratio [W/D]\" holds \"1\\r\\n\\r\\n\""},
        {"piston", "<h1>Done</h1><img src=\"logo_plot.bmp\">",
         "\"Piston\" holds \"<h1>Done</h1><img src=\"logo_plot.bmp\">\", which is not a number."},
    };
    for (const Case& c : cases) {
        Program p;
        p.controls.setText(c.tag, c.typed);
        p.press("view");
        ASSERT_EQ(p.ui.errors.size(), 1u) << c.typed;
        EXPECT_NE(p.ui.errors[0].find(c.shown), std::string::npos) << p.ui.errors[0];
        EXPECT_EQ(p.state.counter, 1) << c.typed;
        EXPECT_TRUE(p.state.plothandle->lines().empty()) << c.typed;
        EXPECT_TRUE(p.state.IDhandle->texts().empty()) << c.typed;
    }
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
