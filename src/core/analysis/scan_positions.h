#pragma once

// The positions an adjuster scan visits around the adjuster's current position.

#include <array>

namespace kav {

// Ten scan curves are drawn per scan.
inline constexpr int kScanSteps = 10;

// Position indices (click number + 1) up to the upper edge have five positions above them
// in the data; beyond it the scan only goes down.
inline constexpr int kLowSpeedScanUpperEdge = 45;   // LSC, LSR
inline constexpr int kHighSpeedScanUpperEdge = 36;  // HSC, HSR

// Positions below and including this index have too few positions below them; the scan
// only goes up.
inline constexpr int kScanLowEnd = 6;

// The position index of each scan step j = 1 ... 10 (element j - 1) for the stored index
// `position` of the scanned adjuster:
//   middle range (6 < position <= upperEdge): position - 1 ... position - 5, then
//       position + 6 ... position + 10;
//   low end (position <= 6): position + 1 ... position + 5, then the step-5 position five
//       more times;
//   high end (position > upperEdge): position - 1 ... position - 5, then the step-5 position
//       five more times.
// The repeats are kept so that the scan draws ten curves; a step whose position equals the
// previous step's can reuse that step's data (repeats only ever follow each other).
// Throws kav::Error when `position` is below 1 (no adjuster position has been read yet).
std::array<int, kScanSteps> scanPositions(int position, int upperEdge);

}  // namespace kav
