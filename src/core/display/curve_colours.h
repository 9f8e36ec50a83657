#pragma once

#include <array>

namespace kav {

// The colours of the 14 curves of the comparison plot, `linjetyp`: curve k is drawn in entry
// k - 1, as red, green and blue fractions.
struct CurveColour {
    double r, g, b;
};

inline constexpr int maxCurves = 14;

inline constexpr std::array<CurveColour, maxCurves> linjetyp = {{
    {0, 0, 1},
    {1, 0.023529412, 0},
    {0.145098039, 0.894117647, 0},
    {0, 0, 0},
    {0, 0.705882353, 1},
    {1, 0.549019608, 0.062745098},
    {0.701960784, 0, 1},
    {0.666666667, 0.031372549, 0},
    {0.058823529, 0.521568627, 0},
    {0, 1, 1},
    {1, 0, 1},
    {0.788235294, 0.654901961, 0.360784314},
    {0, 0.262745098, 0.37254902},
    {0.862745098, 0.811764706, 0},
}};

// Height of curve k's entry in the legend panel (0 at the bottom, 1 at the top): the marker
// and the first label line; the second line sits 0.02 lower.
constexpr double legendHeight(int curve) {
    return 1.04 - 0.06 * curve;
}

}  // namespace kav
