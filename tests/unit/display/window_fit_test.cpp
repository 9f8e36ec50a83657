// Windows laid out for a large screen, placed on a 1366 x 768 laptop screen and on screens
// at 150 % and 200 % display scale (fewer logical pixels): every frame must end inside the
// available area, and the main window's controls must stay reachable.

#include "core/display/window_fit.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

struct FitCase {
    const char* what;
    ScreenBox wanted;
    FrameSize frame;
    ScreenBox available;
    bool resizable;
    WindowPlacement expected;
};

constexpr ScreenBox laptop{0, 0, 1366, 768};
constexpr ScreenBox laptopAt200{0, 0, 683, 384};
constexpr FrameSize titleBar{1, 22, 1, 1};
constexpr int bar = 15;

const FitCase cases[] = {
    {"fits and keeps its place", {167, 80, 388, 639}, {}, laptop, false, {{167, 80, 388, 639}}},
    // The main window's place from the bottom-left corner puts its top 64 pixels above the
    // screen; its title bar must come down too.
    {"moves down under the top edge",
     {167, -64, 388, 639},
     titleBar,
     laptop,
     false,
     {{167, 22, 388, 639}}},
    {"moves left off the right edge",
     {1100, 100, 400, 300},
     titleBar,
     laptop,
     true,
     {{965, 100, 400, 300}}},
    {"moves right off the left edge",
     {-30, 100, 400, 300},
     titleBar,
     laptop,
     true,
     {{1, 100, 400, 300}}},
    {"moves up off the bottom edge",
     {100, 600, 400, 300},
     titleBar,
     laptop,
     true,
     {{100, 467, 400, 300}}},
    // Window 2 is 800 x 600 at 96 dpi: at 200 % it shrinks to the screen.
    {"resizable shrinks to the screen",
     {200, 184, 800, 600},
     titleBar,
     laptopAt200,
     true,
     {{1, 22, 681, 361}}},
    // The main window is 639 pixels tall: at 200 % it keeps its size and scrolls, one
    // scroll bar wider.
    {"fixed size scrolls",
     {83, -32, 388, 639},
     titleBar,
     laptopAt200,
     false,
     {{83, 22, 388 + bar, 361}, true}},
    {"fixed size too wide scrolls both ways",
     {0, 0, 900, 700},
     {},
     laptopAt200,
     false,
     {{0, 0, 683, 384}, true}},
    {"available area below a top panel",
     {167, -64, 388, 639},
     {},
     {0, 30, 1366, 738},
     false,
     {{167, 30, 388, 639}}},
};

TEST(WindowFit, FrameEndsInsideTheAvailableArea) {
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPlacement got = fitWindow(c.wanted, c.frame, c.available, c.resizable, bar);
        EXPECT_EQ(got.client, c.expected.client) << got.client.left << ' ' << got.client.top << ' '
                                                 << got.client.width << ' ' << got.client.height;
        EXPECT_EQ(got.scroll, c.expected.scroll);
        EXPECT_GE(got.client.left - c.frame.left, c.available.left);
        EXPECT_GE(got.client.top - c.frame.top, c.available.top);
        EXPECT_LE(got.client.right() + c.frame.right, c.available.right());
        EXPECT_LE(got.client.bottom() + c.frame.bottom, c.available.bottom());
    }
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

// The windows as start-up describes them on a screen `height` logical pixels high, at 96
// logical dpi: the main window at [167 193 388 639] pixels from the bottom-left corner, the
// comparison window at [150 75 820 450] points and both turn windows at [150 75 600 450]
// points.
struct Described {
    ScreenBox main;
    ScreenBox comparison;
    ScreenBox turn;
};

Described describedOn(int height) {
    return {{167, height - 193 - 639, 388, 639},
            {200, height - 100 - 600, 1093, 600},
            {200, height - 100 - 600, 800, 600}};
}

struct ScreenCase {
    const char* what;
    ScreenBox screen;
    ScreenBox comparison;
    ScreenBox leftTurn;
    ScreenBox rightTurn;
};

// Logical screens of a 1366 x 768 laptop at 100 %, 150 % and 200 %, and of a 1920 x 1080 one.
const ScreenCase screens[] = {
    // The main window leaves 810 pixels at its right: the comparison window narrows to them,
    // the turn windows, too wide for two in a row, lie one title bar apart.
    {"1366x768 at 100 %",
     {0, 0, 1366, 768},
     {557, 68, 808, 600},
     {557, 68, 800, 600},
     {581, 92, 784, 600}},
    {"1366x768 at 150 %",
     {0, 0, 911, 512},
     {572, 22, 338, 489},
     {572, 22, 338, 489},
     {596, 46, 314, 465}},
    // 112 pixels beside the scrolled main window are too few for a plot: the windows take the
    // screen, under the main window.
    {"1366x768 at 200 %",
     {0, 0, 683, 384},
     {1, 22, 681, 361},
     {1, 22, 681, 361},
     {25, 46, 657, 337}},
    {"1920x1080 at 100 %",
     {0, 0, 1920, 1080},
     {557, 380, 1093, 600},
     {557, 380, 680, 600},
     {1239, 380, 680, 600}},
};

std::string text(ScreenBox b) {
    return std::to_string(b.left) + ' ' + std::to_string(b.top) + ' ' + std::to_string(b.width) +
           ' ' + std::to_string(b.height);
}

TEST(WindowPlacement, PlotWindowsGoBesideTheMainWindowOnEachScreen) {
    for (const ScreenCase& c : screens) {
        SCOPED_TRACE(c.what);
        const Described d = describedOn(c.screen.height);
        const ScreenBox main = fitWindow(d.main, titleBar, c.screen, false, bar).client;
        const BesideMain beside{withFrame(main, titleBar), c.screen, 240};
        const ScreenBox comparison = placeBesideMain(d.comparison, 0, 1, titleBar, beside);
        const ScreenBox left = placeBesideMain(d.turn, 0, 2, titleBar, beside);
        const ScreenBox right = placeBesideMain(d.turn, 1, 2, titleBar, beside);
        EXPECT_EQ(text(comparison), text(c.comparison));
        EXPECT_EQ(text(left), text(c.leftTurn));
        EXPECT_EQ(text(right), text(c.rightTurn));
        for (const ScreenBox& w : {comparison, left, right}) {
            EXPECT_TRUE(contains(c.screen, withFrame(w, titleBar))) << text(w);
            // Where there is room beside it, the main window covers none of them.
            if (c.screen.width - withFrame(main, titleBar).right() >= 240) {
                EXPECT_FALSE(overlaps(withFrame(main, titleBar), withFrame(w, titleBar)));
            }
        }
        // The left turn window's title bar shows above or beside the right one.
        const ScreenBox rightFrame = withFrame(right, titleBar);
        const ScreenBox leftTitle{left.left - 1, left.top - titleBar.top, left.width + 2,
                                  titleBar.top};
        EXPECT_TRUE(!overlaps(rightFrame, leftTitle) || rightFrame.top >= leftTitle.bottom())
            << text(left) << " / " << text(right);
    }
}

// A window opened later (the finder, the force table) goes into the room beside the main
// window instead of at the screen's top-left corner over it.
TEST(WindowPlacement, AWindowAtTheTopLeftOpensBesideTheMainWindow) {
    const ScreenBox main = fitWindow(describedOn(768).main, titleBar, laptop, false, bar).client;
    const BesideMain beside{withFrame(main, titleBar), laptop, 240};
    EXPECT_EQ(text(placeBesideMain({40, 40, 760, 820}, 0, 1, titleBar, beside)),
              text({557, 22, 760, 745}));
    EXPECT_EQ(text(placeBesideMain({40, 40, 1200, 420}, 0, 1, titleBar, beside)),
              text({557, 40, 808, 420}));
    // A window clear of the main window keeps its place.
    EXPECT_EQ(text(placeBesideMain({700, 100, 300, 200}, 0, 1, titleBar, beside)),
              text({700, 100, 300, 200}));
}

TEST(WindowPlacement, TheRoomIsTheWiderSideBesideTheMainWindow) {
    const ScreenBox screen{0, 0, 1000, 700};
    EXPECT_EQ(text(roomBeside({100, 0, 300, 700}, screen, 240)), text({400, 0, 600, 700}));
    EXPECT_EQ(text(roomBeside({600, 0, 300, 700}, screen, 240)), text({0, 0, 600, 700}));
    // Neither side holds a plot: the whole screen.
    EXPECT_EQ(text(roomBeside({200, 0, 600, 700}, screen, 240)), text(screen));
}

TEST(WindowPlacement, EachScreenSetUpHasItsOwnKey) {
    EXPECT_EQ(screenSetupKey({{0, 0, 1366, 768}}), "1366x768");
    EXPECT_EQ(screenSetupKey({{0, 0, 911, 512}}), "911x512");
    EXPECT_EQ(screenSetupKey({{0, 0, 1366, 768}, {1366, 0, 1920, 1080}}), "1366x768+1920x1080");
}

}  // namespace
}  // namespace kav
