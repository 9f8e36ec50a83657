/*
 * Turns an adjuster's position index into ten scan indices, going up, down or both ways depending
 * on where it lies.
 */
#include "core/analysis/scan_positions.h"

#include <string>

#include "core/error.h"

namespace kav {

std::array<int, kScanSteps> scanPositions(int position, int upperEdge) {
    if (position < 1) {
        throw Error("The adjuster position index " + std::to_string(position) +
                    " cannot be scanned: position indices start at 1 (adjuster click 0).");
    }
    const bool lowEnd = position <= kScanLowEnd;
    const bool highEnd = position > upperEdge;
    std::array<int, kScanSteps> steps{};
    for (int j = 1; j <= kScanSteps; ++j) {
        int q = 0;
        if (j <= 5) {
            // Index 7, the lowest that steps down, ends at 2, so no step falls below 1.
            q = lowEnd ? position + j : position - j;
        } else if (lowEnd || highEnd) {
            // Ascending j has already filled this element at j = 5.
            q = steps[4];  // no new position: step 5 again
        } else {
            q = position + j;
        }
        steps[static_cast<std::size_t>(j - 1)] = q;
    }
    return steps;
}

}  // namespace kav
