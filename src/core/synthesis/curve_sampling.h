#pragma once

#include <optional>

#include "core/numeric.h"

namespace kav {

// The force of the first stored sample (lowest position) whose velocity is strictly greater
// than `velocity`; none when no sample lies above it. No interpolation: export, the third
// curve and the corner balance all take measured points as they are.
std::optional<double> forceAtFirstSampleAbove(const Vector& velocities, const Vector& forces,
                                              double velocity);

}  // namespace kav
