#pragma once

// What the finder window draws of a search: the target it chased and the set-up chosen in its
// lists, both branches, over the velocity range the search compared in, so that the engineer
// sees where a candidate misses and not only by how much.

#include <optional>
#include <string>

#include "core/analysis/setup_finder.h"
#include "core/numeric.h"
#include "core/unit_system.h"

namespace kav {

// A line of the plot: wheel velocity and force in display units, rebound forces below zero.
struct ForceLine {
    Vector velocity;
    Vector force;
};

struct FinderView {
    UnitSystem units = UnitSystem::US;  // of every number below
    double minVelocity = 0.0;           // the range the search compared in
    double maxVelocity = 0.0;
    ForceLine targetCompression;  // the target points inside the range, as scored
    ForceLine targetRebound;
    // Plot's curve of the chosen combination, its samples inside the range; none without a
    // chosen combination in that branch or where Plot cannot compute it.
    std::optional<ForceLine> chosenCompression;
    std::optional<ForceLine> chosenRebound;
};

// The view of a search `request` (its hardware in the display units of `units`) with the
// combinations chosen in the two lists.
FinderView finderView(const ValvingMatrix& matrix, const BleedData& bleedData,
                      const FinderRequest& request, UnitSystem units,
                      const std::optional<FoundCombination>& compression,
                      const std::optional<FoundCombination>& rebound);

// The same view in the display units of `units`: every velocity and force converted.
FinderView finderViewIn(FinderView view, UnitSystem units);

// A force (or a score, RMS or largest difference, in force units) shown in the display units
// of `from`, in those of `to`.
double forceIn(double force, UnitSystem from, UnitSystem to);

}  // namespace kav
