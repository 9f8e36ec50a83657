// kavplm_processor: the preamble before every action and dispatch by exact action name.

#include <gtest/gtest.h>

#include "program.h"

namespace kav::test {
namespace {

TEST(Dispatcher, ANameThatDiffersInCaseOrByABlankRunsOnlyThePreamble) {
    for (const char* name : {"View", "view ", " view", "VIEW", "", "plot"}) {
        Program p;
        p.controls.setText("xmax", "12.5");
        p.controls.setValue("SIUnits", 1);
        p.press(name);
        EXPECT_TRUE(p.ui.errors.empty()) << name;
        EXPECT_EQ(p.state.counter, 1) << name;
        EXPECT_TRUE(p.state.plothandle->lines().empty()) << name;
        // The preamble has read the main window.
        EXPECT_EQ(p.state.xmax.get(), 12.5) << name;
        EXPECT_EQ(p.state.siunits.get(), 1.0) << name;
        EXPECT_EQ(p.state.usunits.get(), 1.0) << name;
        EXPECT_EQ(p.state.directory.get(), p.folder() / "data" / "") << name;
    }
}

TEST(Dispatcher, ALimitThatIsNotANumberLeavesItEmptyForActionsThatDoNotNeedIt) {
    Program p;
    p.controls.setText("xmin", "");
    p.press("view");
    // Plot refuses, naming the field, and nothing is counted ...
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_NE(p.ui.errors[0].find("vmin"), std::string::npos) << p.ui.errors[0];
    EXPECT_TRUE(p.state.xmin.empty());
    EXPECT_EQ(p.state.counter, 1);
    // ... while the valving sheet, which needs no limit, opens.
    p.press("stacks");
    EXPECT_EQ(p.ui.errors.size(), 1u);
}

TEST(Dispatcher, EveryActionOfTheMainWindowIsKnownInItsOrder) {
    const std::vector<std::string_view> expected = {
        "view",    "clear",   "exit",    "print",     "import",  "export",  "save",
        "load",    "roehrig", "add3rd",  "overwrite", "rescale", "si",      "us",
        "balance", "stacks",  "lscscan", "hscscan",   "lsrscan", "hsrscan", "linear"};
    EXPECT_EQ(Processor::actionNames(), expected);
}

// The window commands share the dispatcher's error reporting, but neither its preamble nor
// the observers of actions: opening a window changes no curve and no shared value.
TEST(Dispatcher, WindowCommandsRunByExactNameWithoutThePreamble) {
    Program p;
    int observed = 0;
    const Processor::Subscription subscription =
        p.processor.afterEachAction([&observed](ActionContext&) { ++observed; });
    p.controls.setText("xmax", "12.5");
    for (const char* name : {"ForceTable", "forcetable ", "view"}) {
        p.ui.errors.clear();
        p.processor.windowCommand(name);
        EXPECT_EQ(p.ui.errors, std::vector<std::string>{"There is no window command \"" +
                                                        std::string(name) + "\"."});
    }
    p.ui.errors.clear();
    p.processor.windowCommand("forcetable");
    p.processor.windowCommand("setupfinder");
    EXPECT_TRUE(p.ui.errors.empty());
    EXPECT_EQ(p.state.counter, 1);
    EXPECT_TRUE(p.state.xmax.empty());
    EXPECT_EQ(observed, 0);
}

TEST(Dispatcher, AWindowClosedByHandComesBackWhenAnActionDrawsThere) {
    Program p;
    p.window(2).close();
    EXPECT_FALSE(p.window(2).isVisible());
    p.press("view");
    EXPECT_TRUE(p.ui.errors.empty());
    EXPECT_TRUE(p.window(2).isVisible());
    EXPECT_EQ(p.state.plothandle->lines().size(), 2u);
}

// Closing the main window by its title bar ends the program as EXIT does: the three plot
// windows close with it instead of staying open without any controls.
TEST(Dispatcher, ClosingTheMainWindowClosesEveryWindowAsExitDoes) {
    for (const bool byExit : {false, true}) {
        Program p;
        p.press("view");
        if (byExit) {
            p.press("exit");
        } else {
            p.window(1).close();
        }
        EXPECT_TRUE(p.ui.errors.empty()) << (byExit ? "EXIT" : "title bar");
        for (int n = 1; n <= 4; ++n) {
            EXPECT_FALSE(p.window(n).isVisible()) << "window " << n;
        }
    }
}

}  // namespace
}  // namespace kav::test

namespace kav::test {
namespace {

// Balance with fewer than four curves stops after it has raised the turn windows: the main
// window must come back in front with the error, so that the controls are not covered.
TEST(Dispatcher, AnActionThatFailsLeavesTheMainWindowInFront) {
    Program p;
    p.press("view");
    p.press("balance");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_EQ(p.figures.current(), 1);
}

}  // namespace
}  // namespace kav::test
