#include "core/display/window_fit.h"

#include <algorithm>

namespace kav {

namespace {

// The start of a span of `length` that wants to start at `wanted` inside [low, high): kept
// when it fits, otherwise moved in just far enough, and at `low` when it is longer than
// the room.
int keepInside(int wanted, int length, int low, int high) {
    return std::max(low, std::min(wanted, high - length));
}

}  // namespace

WindowPlacement fitWindow(ScreenBox wanted, FrameSize frame, ScreenBox available, bool resizable,
                          int scrollBar) {
    const int roomWidth = std::max(1, available.width - frame.left - frame.right);
    const int roomHeight = std::max(1, available.height - frame.top - frame.bottom);
    WindowPlacement placement{wanted, false};
    ScreenBox& client = placement.client;
    const bool tooWide = client.width > roomWidth;
    const bool tooHigh = client.height > roomHeight;
    if (!resizable && (tooWide || tooHigh)) {
        placement.scroll = true;
        // A bar along one edge takes room across the other.
        if (tooHigh) {
            client.width += scrollBar;
        }
        if (tooWide) {
            client.height += scrollBar;
        }
    }
    client.width = std::min(client.width, roomWidth);
    client.height = std::min(client.height, roomHeight);
    client.left =
        frame.left + keepInside(wanted.left - frame.left, client.width + frame.left + frame.right,
                                available.left, available.right());
    client.top =
        frame.top + keepInside(wanted.top - frame.top, client.height + frame.top + frame.bottom,
                               available.top, available.bottom());
    return placement;
}

}  // namespace kav
