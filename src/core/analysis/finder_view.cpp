/*
 * Builds the lines to plot for a search and rescales a built view to another unit system.
 * finderView passes the target points through targetInRange and recomputes each chosen
 * combination's curve through combinationCurve, clipping both to the request's velocity range.
 * finderViewIn works on the finished numbers alone, so a unit switch needs neither the hardware
 * data nor the request again. The view carries its own unit system, which the rescaling reads and
 * must keep in step with the numbers.
 */
#include "core/analysis/finder_view.h"

#include <utility>

namespace kav {

namespace {

ForceLine lineOf(const std::vector<TargetPoint>& points, double minVelocity, double maxVelocity) {
    ForceLine line;
    for (const TargetPoint& p : targetInRange(points, minVelocity, maxVelocity)) {
        line.velocity.push_back(p.velocity);
        line.force.push_back(p.force);
    }
    return line;
}

// The samples of Plot's curve inside the range: the stretch the score was taken over.
std::optional<ForceLine> chosenLine(const ValvingMatrix& matrix, const BleedData& bleedData,
                                    const FinderRequest& request, DamperBranch branch,
                                    const std::optional<FoundCombination>& chosen) {
    if (!chosen) {
        return std::nullopt;
    }
    const std::optional<CombinationCurve> curve =
        combinationCurve(matrix, bleedData, request, branch, *chosen);
    if (!curve) {
        return std::nullopt;
    }
    ForceLine line;
    // Bounding by both lengths keeps the index inside the shorter of the two vectors, and each
    // velocity stays paired with its force.
    for (std::size_t i = 0; i < curve->velocity.size() && i < curve->force.size(); ++i) {
        const double v = curve->velocity[i];
        // Both ends count as inside. A curve with no sample in the range still gives a line, an
        // empty one, which differs from no line at all.
        if (v >= request.minVelocity && v <= request.maxVelocity) {
            line.velocity.push_back(v);
            line.force.push_back(curve->force[i]);
        }
    }
    return line;
}

void scale(ForceLine& line, double velocity, double force) {
    for (double& v : line.velocity) {
        v *= velocity;
    }
    for (double& f : line.force) {
        f *= force;
    }
}

}  // namespace

FinderView finderView(const ValvingMatrix& matrix, const BleedData& bleedData,
                      const FinderRequest& request, UnitSystem units,
                      const std::optional<FoundCombination>& compression,
                      const std::optional<FoundCombination>& rebound) {
    FinderView view;
    view.units = units;
    view.minVelocity = request.minVelocity;
    view.maxVelocity = request.maxVelocity;
    view.targetCompression =
        lineOf(request.compressionTarget, request.minVelocity, request.maxVelocity);
    view.targetRebound = lineOf(request.reboundTarget, request.minVelocity, request.maxVelocity);
    view.chosenCompression =
        chosenLine(matrix, bleedData, request, DamperBranch::compression, compression);
    view.chosenRebound = chosenLine(matrix, bleedData, request, DamperBranch::rebound, rebound);
    return view;
}

double forceIn(double force, UnitSystem from, UnitSystem to) {
    return force * UnitFactors::of(from).force / UnitFactors::of(to).force;
}

FinderView finderViewIn(FinderView view, UnitSystem units) {
    if (units == view.units) {
        return view;
    }
    // Velocities are shown as m/s times the velocity factor, forces as N over the force factor.
    const UnitFactors from = UnitFactors::of(view.units);
    const UnitFactors to = UnitFactors::of(units);
    const double velocity = to.velocity / from.velocity;
    // Converting a force of 1 yields the bare factor, so lines scale by the same rule as single
    // scores.
    const double force = forceIn(1.0, view.units, units);
    view.minVelocity *= velocity;
    view.maxVelocity *= velocity;
    for (ForceLine* line : {&view.targetCompression, &view.targetRebound}) {
        scale(*line, velocity, force);
    }
    for (std::optional<ForceLine>* line : {&view.chosenCompression, &view.chosenRebound}) {
        if (*line) {
            scale(**line, velocity, force);
        }
    }
    // Set after the scaling, since both factors above are derived from the old value.
    view.units = units;
    return view;
}

}  // namespace kav
