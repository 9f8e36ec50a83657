#include "core/analysis/target_score.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kav {

namespace {

// forceAtVelocity searching from sample `from` on, which must lie at or before the first
// sample that reaches `velocity`; `from` moves to that sample. For target velocities in
// ascending order the curve is walked once.
std::optional<double> forceFrom(const Vector& velocities, const Vector& forces, double velocity,
                                std::size_t& from) {
    const std::size_t n = std::min(velocities.size(), forces.size());
    std::size_t j = from;
    while (j < n && !(velocities[j] >= velocity)) {
        ++j;
    }
    if (j == n) {
        return std::nullopt;
    }
    from = j;
    if (j == 0) {
        return forces[0];
    }
    const double share = (velocity - velocities[j - 1]) / (velocities[j] - velocities[j - 1]);
    return forces[j - 1] + (forces[j] - forces[j - 1]) * share;
}

}  // namespace

std::optional<double> forceAtVelocity(const Vector& velocities, const Vector& forces,
                                      double velocity) {
    std::size_t from = 0;
    return forceFrom(velocities, forces, velocity, from);
}

std::optional<TargetScore> scoreAgainst(const Vector& velocities, const Vector& forces,
                                        const std::vector<TargetPoint>& target) {
    double squares = 0.0;
    TargetScore score;
    std::size_t from = 0;
    double previous = -std::numeric_limits<double>::infinity();
    for (const TargetPoint& p : target) {
        // No sample before the one found for a smaller velocity reaches a larger one.
        if (!(p.velocity >= previous)) {
            from = 0;
        }
        previous = p.velocity;
        const auto force = forceFrom(velocities, forces, p.velocity, from);
        if (!force) {
            return std::nullopt;
        }
        const double difference = *force - p.force;
        squares += difference * difference;
        score.maxDifference = std::max(score.maxDifference, std::fabs(difference));
    }
    score.rms = std::sqrt(squares / static_cast<double>(target.size()));
    return score;
}

std::vector<TargetPoint> targetInRange(std::vector<TargetPoint> points, double minVelocity,
                                       double maxVelocity) {
    std::erase_if(points, [&](const TargetPoint& p) {
        return !(p.velocity >= minVelocity && p.velocity <= maxVelocity) || !std::isfinite(p.force);
    });
    std::stable_sort(points.begin(), points.end(), [](const TargetPoint& a, const TargetPoint& b) {
        return a.velocity < b.velocity;
    });
    return points;
}

}  // namespace kav
