#include "core/analysis/target_score.h"

#include <algorithm>
#include <cmath>

namespace kav {

std::optional<double> forceAtVelocity(const Vector& velocities, const Vector& forces,
                                      double velocity) {
    const std::size_t n = std::min(velocities.size(), forces.size());
    for (std::size_t j = 0; j < n; ++j) {
        if (velocities[j] >= velocity) {
            if (j == 0) {
                return forces[0];
            }
            const double share =
                (velocity - velocities[j - 1]) / (velocities[j] - velocities[j - 1]);
            return forces[j - 1] + (forces[j] - forces[j - 1]) * share;
        }
    }
    return std::nullopt;
}

std::optional<TargetScore> scoreAgainst(const Vector& velocities, const Vector& forces,
                                        const std::vector<TargetPoint>& target) {
    double squares = 0.0;
    TargetScore score;
    for (const TargetPoint& p : target) {
        const auto force = forceAtVelocity(velocities, forces, p.velocity);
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
