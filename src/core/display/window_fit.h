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
