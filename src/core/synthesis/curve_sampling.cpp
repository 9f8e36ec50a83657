/*
 * Looks up a force by a linear scan in stored order, so the velocities need not ascend.
 */
#include "core/synthesis/curve_sampling.h"

#include <cstddef>

namespace kav {

std::optional<double> forceAtFirstSampleAbove(const Vector& velocities, const Vector& forces,
                                              double velocity) {
    // Samples without a partner in the other vector are ignored.
    const std::size_t n = velocities.size() < forces.size() ? velocities.size() : forces.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (velocities[i] > velocity) {
            return forces[i];
        }
    }
    return std::nullopt;
}

}  // namespace kav
