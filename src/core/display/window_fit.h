#pragma once

// Where a window goes on a screen that may be smaller than the window: a laptop at 1366 x 768,
// or a larger screen at 150 % or 200 % display scale, has far fewer logical pixels than the
// positions the windows were laid out for.

namespace kav {

// A rectangle on the screen in logical pixels, from the top-left corner, y downwards.
struct ScreenBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const ScreenBox&) const = default;
};

// The window manager's frame (title bar and borders) around a window's client area.
struct FrameSize {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const FrameSize&) const = default;
};

struct WindowPlacement {
    ScreenBox client;     // the client area, inside its frame
    bool scroll = false;  // the contents are larger than the client area and scroll in it
};

// Places a window whose client area wants to be `wanted` so that its frame lies inside
// `available` (the screen without panels and docks). A window that fits keeps its place; one
// that sticks out moves in by no more than it must. A resizable window that is too large
// shrinks to the available area (its contents follow its size). A fixed-size window that is
// too large keeps its contents' size and shows them scrolled in a client area cut to the
// available area, `scrollBar` pixels wider or taller for the scroll bar where there is room.
WindowPlacement fitWindow(ScreenBox wanted, FrameSize frame, ScreenBox available, bool resizable,
                          int scrollBar);

}  // namespace kav

#include <string>
#include <vector>

namespace kav {

// The name under which the windows' places are remembered for a set of screens: their sizes in
// logical pixels, such as "1366x768" or "1366x768+1920x1080", so that a laptop alone, the
// laptop at another display scale and the laptop with a second screen each keep their own.
std::string screenSetupKey(const std::vector<ScreenBox>& screens);

// The box a window's frame takes on the screen around its client area.
ScreenBox withFrame(ScreenBox client, FrameSize frame);
// True when `inner` lies wholly inside `outer`.
bool contains(ScreenBox outer, ScreenBox inner);
// True when the two boxes share some area.
bool overlaps(ScreenBox a, ScreenBox b);

// The part of `available` where other windows go so that the main window's frame `mainFrame`
// does not cover them: the wider side beside the main window, or the whole of `available`
// when that side is narrower than `minimumWidth` (the screen has no room for a window there).
ScreenBox roomBeside(ScreenBox mainFrame, ScreenBox available, int minimumWidth);

// Where the window `index` of `count` windows that share one described client place
// `described` goes within `room`: side by side, in index order, when each keeps at least three
// quarters of its width there (narrowed to its share); otherwise each offset from the one
// before by `offset` pixels right and down, so that every title bar shows, and narrowed to the
// room that is left.
ScreenBox placeInGroup(ScreenBox described, int index, int count, FrameSize frame, ScreenBox room,
                       int offset);

// How far the windows of a group are offset from each other: the title bar's height, at least
// `minimum` pixels when the window manager draws no frame.
int groupOffset(FrameSize frame, int minimum);

// The client place of window `index` of a group that shares `described`: where the group
// would lie under the main window's frame, it goes beside the main window instead (see
// roomBeside and placeInGroup).
struct BesideMain {
    ScreenBox mainFrame;
    ScreenBox available;
    int minimumWidth = 0;
};
ScreenBox placeBesideMain(ScreenBox described, int index, int count, FrameSize frame,
                          const BesideMain& screen);

}  // namespace kav
