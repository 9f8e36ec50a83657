#pragma once

// How closely a damper curve at the wheel meets a target curve: the root-mean-square and the
// largest difference of force at the target's velocities, in the display units in force.

#include <cstddef>
#include <optional>
#include <vector>

#include "core/numeric.h"

namespace kav {

// One point of the curve an engineer wants, at the wheel, in the display units in force
// (inches/s and lbs, or m/s and N). Rebound forces are negative, as the plot draws them.
struct TargetPoint {
    double velocity;
    double force;
};

// The force of a curve at `velocity`, linearly interpolated between the two samples around
// the first place where the curve reaches that velocity: with j the first sample whose
// velocity is at least `velocity`, the force of sample j when j is the first sample, else
// f[j-1] + (f[j] - f[j-1]) (v - v[j-1]) / (v[j] - v[j-1]). None when the curve never reaches
// it.
std::optional<double> forceAtVelocity(const Vector& velocities, const Vector& forces,
                                      double velocity);

struct TargetScore {
    double rms = 0.0;            // root-mean-square force difference, curve minus target
    double maxDifference = 0.0;  // the largest absolute force difference
};

// The score of a curve against target points (any order, at least one). None when the curve
// does not reach the largest target velocity.
std::optional<TargetScore> scoreAgainst(const Vector& velocities, const Vector& forces,
                                        const std::vector<TargetPoint>& target);

// The target points whose velocity lies in [minVelocity, maxVelocity], in ascending order of
// velocity (points of equal velocity in their given order).
std::vector<TargetPoint> targetInRange(std::vector<TargetPoint> points, double minVelocity,
                                       double maxVelocity);

}  // namespace kav
