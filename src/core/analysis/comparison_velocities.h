#pragma once

// The velocities at which engineers compare dampers by their forces at the wheel: 1, 2, 3, 5
// and 10 inches/s in US units, and 0.025, 0.05, 0.075, 0.125 and 0.25 m/s in SI. The force
// table lists these, and the set-up finder's typed target starts with them.

#include <array>

#include "core/unit_system.h"

namespace kav {

constexpr std::array<double, 5> comparisonVelocities(UnitSystem system) {
    if (system == UnitSystem::SI) {
        return {0.025, 0.05, 0.075, 0.125, 0.25};
    }
    return {1.0, 2.0, 3.0, 5.0, 10.0};
}

}  // namespace kav
