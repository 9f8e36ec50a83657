#pragma once

// The force-velocity line of a purely linear damper, drawn as a reference for the stored
// curves.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/numeric.h"

namespace kav {

// The most points a reference line may have. A slope large enough to need more (SI above
// 999999 N/(m/s), US above 49999.95 lbs/(inch/s)) is far outside any damper and would only
// exhaust memory.
inline constexpr std::size_t kMaxLinearLinePoints = 1000000;

// The compression line in display units; the rebound line is its mirror (forces negated).
struct LinearLine {
    Vector vel;    // m/s or inches/s: point k is (k - 1) / slope
    Vector force;  // N or lbs: point k is k - 1, so force = slope * velocity
    // Point k (1-based) carries the label: round(slope / 8) in SI, round(slope * 5) in US,
    // halves away from zero.
    std::size_t labelIndex = 0;
    double labelVelocity = 0.0;  // vel(k)
    double labelForce = 0.0;     // force(k); the rebound label sits at -labelForce
    std::string slopeID;         // the label: the slope text exactly as typed
};

// The line for the text of the "slope" field, in N per m/s when `siUnits`, else in lbs per
// inch/s. SI: 0 ... 1 m/s, floor(slope) + 1 points; US: 0 ... 20 inches/s,
// floor(20 * slope) + 1 points.
// Throws kav::Error when the text is not a number, the slope is zero or negative, the label
// index rounds to 0 (the slope is below the smallest that can be drawn: 4 in SI, 0.1 in US)
// or the line would have more than kMaxLinearLinePoints points.
LinearLine linearLine(std::string_view slopeText, bool siUnits);

}  // namespace kav
