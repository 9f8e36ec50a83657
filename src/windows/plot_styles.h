#pragma once

// The text styles of the plot windows, the same in window 2 and the turn windows: titles and
// axis labels in Times italic 10 pt, legend lines in Times 7 pt, the "Compression" and
// "Rebound" labels inside the plot boxes in Times italic.

#include "platform/graphics.h"

namespace kav {

inline platform::TextStyle boxLabelStyle(double pointSize) {
    platform::TextStyle s;
    s.family = "Times";
    s.pointSize = pointSize;
    s.italic = true;
    return s;
}

inline platform::TextStyle plotLabelStyle() {
    return boxLabelStyle(10);
}

// The smallest a legend's lines shrink to where a window is too small for Times 7 pt: the
// largest whole font size of at most 8 pixels of the screen per em, 6 pt at 100 %, 5 window
// pixels (7.5 on the screen) at 150 % and 3 pt at 200 % display scale, where each point takes
// more pixels.
inline constexpr double legendSmallestPixels = 8;

inline platform::TextStyle legendLineStyle() {
    platform::TextStyle s;
    s.family = "Times";
    s.pointSize = 7;
    return s;
}

}  // namespace kav
