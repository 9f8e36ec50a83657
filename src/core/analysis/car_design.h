#pragma once

// Designing the dampers of the whole car: the set-up finder run once per corner, each corner
// against its own target forces, so that the engineer gets the best valving for every corner
// in one go.

#include <array>
#include <optional>

#include "core/analysis/car.h"
#include "core/analysis/setup_finder.h"

namespace kav {

struct CornerDesign {
    Corner corner = Corner::LF;
    FinderResult result;                // the best combinations per branch
    std::optional<CompleteSetup> best;  // none when a branch has no ranked combination
};

struct CarDesign {
    std::array<CornerDesign, 4> corners;  // in the order of allCorners
    bool cancelled = false;
};

// The search of `requests[c]` (each with the corner's target, see targetOfCar) for every
// corner, and its best complete set-up. Corners whose requests ask the same (a car built
// alike left and right) are searched once. `progress` sums the work of every search.
CarDesign designCorners(const ValvingMatrix& matrix, const BleedData& bleedData,
                        const std::array<FinderRequest, 4>& requests,
                        FinderProgress* progress = nullptr, unsigned threads = 0);

}  // namespace kav
