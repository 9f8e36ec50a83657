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

namespace kav {

std::string screenSetupKey(const std::vector<ScreenBox>& screens) {
    std::string key;
    for (const ScreenBox& s : screens) {
        if (!key.empty()) {
            key += '+';
        }
        key += std::to_string(s.width);
        key += 'x';
        key += std::to_string(s.height);
    }
    return key.empty() ? std::string("none") : key;
}

ScreenBox withFrame(ScreenBox client, FrameSize frame) {
    return {client.left - frame.left, client.top - frame.top,
            client.width + frame.left + frame.right, client.height + frame.top + frame.bottom};
}

bool contains(ScreenBox outer, ScreenBox inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

bool overlaps(ScreenBox a, ScreenBox b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

ScreenBox roomBeside(ScreenBox mainFrame, ScreenBox available, int minimumWidth) {
    const int rightRoom = available.right() - std::max(mainFrame.right(), available.left);
    const int leftRoom = std::min(mainFrame.left, available.right()) - available.left;
    if (std::max(rightRoom, leftRoom) < minimumWidth) {
        return available;
    }
    if (rightRoom >= leftRoom) {
        return {available.right() - rightRoom, available.top, rightRoom, available.height};
    }
    return {available.left, available.top, leftRoom, available.height};
}

int groupOffset(FrameSize frame, int minimum) {
    return std::max(frame.top, minimum);
}

ScreenBox placeInGroup(ScreenBox described, int index, int count, FrameSize frame, ScreenBox room,
                       int offset) {
    const int frameWidth = frame.left + frame.right;
    const int share = room.width / count - frameWidth;
    // Side by side while each keeps three quarters of its width: a narrower plot reads worse
    // than one partly under the next.
    if (count > 1 && share * 4 >= described.width * 3) {
        ScreenBox box = described;
        box.width = std::min(described.width, share);
        const int outerWidth = box.width + frameWidth;
        // The row starts where the first was described, moved in as far as the row needs.
        const int rowLeft =
            keepInside(described.left - frame.left, count * outerWidth, room.left, room.right());
        box.left = rowLeft + index * outerWidth + frame.left;
        return fitWindow(box, frame, room, true, 0).client;
    }
    ScreenBox box = fitWindow(described, frame, room, true, 0).client;
    box.left += index * offset;
    box.top += index * offset;
    box.width = std::max(1, std::min(box.width, room.right() - frame.right - box.left));
    box.height = std::max(1, std::min(box.height, room.bottom() - frame.bottom - box.top));
    return box;
}

ScreenBox placeBesideMain(ScreenBox described, int index, int count, FrameSize frame,
                          const BesideMain& screen) {
    const ScreenBox onScreen = fitWindow(described, frame, screen.available, true, 0).client;
    ScreenBox room = screen.available;
    // The last of the group reaches furthest: the group is moved when any of it is covered.
    const int spread = count > 1 ? (count - 1) * groupOffset(frame, 0) : 0;
    ScreenBox group = withFrame(onScreen, frame);
    group.width += spread;
    group.height += spread;
    if (overlaps(group, screen.mainFrame)) {
        room = roomBeside(screen.mainFrame, screen.available, screen.minimumWidth);
    }
    return placeInGroup(described, index, count, frame, room, groupOffset(frame, 24));
}

}  // namespace kav
