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
