/*
 * Folds a run onto positive speeds in two passes, since the force offset may come from the very
 * last sample.
 */
#include "core/synthesis/dynamometer_run.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/error.h"

namespace kav {

FoldedRun foldDynamometerRun(const Vector& velocity, const Vector& force) {
    std::optional<double> offset;
    const std::size_t n = std::min(velocity.size(), force.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (velocity[i] <= 0) {
            // Later matches overwrite earlier ones: velocities -1, 0, 2 with forces 5, 7, 9 give
            // offset 7 and folded forces -2, 0, 2.
            offset = force[i];
        }
    }
    // Empty input also ends here.
    if (!offset) {
        throw Error(
            "The dynamometer run of the loaded set-up has no sample at zero or negative "
            "velocity, so its force offset is unknown.");
    }
    FoldedRun run{Vector(n), Vector(n)};
    for (std::size_t i = 0; i < n; ++i) {
        run.speed[i] = std::abs(velocity[i]);
        run.force[i] = force[i] - *offset;
    }
    return run;
}

}  // namespace kav
