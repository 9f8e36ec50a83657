/*
 * Samples four corner curves on one velocity grid and divides front force by front plus rear, for
 * each side in compression and in rebound. The two public functions differ in the constants they
 * hand to forceBalance, which checks the curve count, builds the grid, recomputes the wheel
 * curves, samples eight force arrays and then forms four shares. The shared grid is what lets
 * front and rear be combined index by index. A missing curve or one that stops short ends the
 * whole balance with an Error, so no partial result is returned.
 */
#include "core/analysis/force_balance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "core/error.h"
#include "core/synthesis/curve_sampling.h"
#include "core/text/decimal_text.h"

namespace kav {

namespace {

struct BalanceUnits {
    double step;
    double range;
    UnitSystem system;
};

constexpr BalanceUnits kMetric{0.0015, 0.25, UnitSystem::SI};
constexpr BalanceUnits kImperial{0.06, 10.0, UnitSystem::US};

constexpr std::array<const char*, 4> kCorners{"LF", "RF", "LR", "RR"};

std::string velocityText(double v, const BalanceUnits& u) {
    return decimalText(v, 6) + " " + velocityUnit(u.system);
}

// The grid: the loop runs i = 1 ... floor(range / step + 1), velocity step * i - step.
Vector balanceGrid(const BalanceUnits& u) {
    // In SI 0.25 / 0.0015 + 1 is about 167.7, giving 167 points, the first at 0 and the last at
    // 0.249 m/s; the US grid has 167 too and ends at 9.96 inches/s.
    const auto points = static_cast<int>(std::floor(u.range / u.step + 1));
    Vector x;
    for (int i = 1; i <= points; ++i) {
        x.push_back(u.step * i - u.step);
    }
    return x;
}

// `curve` counts from 1 and must be 1 to 4, because it also picks the corner name. `x` must not be
// empty, as its last velocity is quoted.
[[noreturn]] void throwNotReached(int curve, bool compression, const Vector& velocity,
                                  double needed, const Vector& x, const BalanceUnits& u) {
    const std::string direction = compression ? "compression" : "rebound";
    const std::string has =
        velocity.empty() ? "it has no " + direction + " samples"
                         : "its largest " + direction + " velocity is " +
                               velocityText(*std::max_element(velocity.begin(), velocity.end()), u);
    throw Error("Balance: curve " + std::to_string(curve) + " (" +
                kCorners[static_cast<std::size_t>(curve - 1)] + ") has no " + direction +
                " sample above " + velocityText(needed, u) + "; " + has +
                ". The corner balance samples every corner curve up to " +
                velocityText(x.back(), u) + ", so each must reach beyond that velocity.");
}

// One corner's compression or rebound force at every grid velocity.
Vector sampleCorner(const WheelCurve& w, int curve, bool compression, const Vector& x,
                    const BalanceUnits& u) {
    const Vector& velocity = compression ? w.compression_velocity : w.rebound_velocity;
    const Vector& force = compression ? w.compression_force : w.rebound_force;
    Vector out;
    for (double v : x) {
        // The grid ascends and the first velocity without a sample above it ends the sampling, so
        // the message names the lowest one that failed.
        const std::optional<double> f = forceAtFirstSampleAbove(velocity, force, v);
        if (!f) {
            throwNotReached(curve, compression, velocity, v, x, u);
        }
        out.push_back(*f);
    }
    return out;
}

// 100 * front / (front + rear), the fraction taken first so that equal front and rear give
// exactly 50; NaN where the two sum to zero.
Vector frontShare(const Vector& front, const Vector& rear) {
    // `rear` must be at least as long as `front`. Negative rebound forces need no special case,
    // since the signs cancel: -60 in front and -40 at the rear give 100 * (-60 / -100) = 60.
    Vector out(front.size());
    for (std::size_t i = 0; i < front.size(); ++i) {
        const double sum = front[i] + rear[i];
        out[i] = sum == 0.0 ? std::numeric_limits<double>::quiet_NaN() : 100 * (front[i] / sum);
    }
    return out;
}

void requireFourCurves(const std::vector<CurveRecord>& plotdata, int counter) {
    // Clamped so that a counter of 0 or less is reported as 0 curves and not as a negative number.
    const int stored = std::max(counter - 1, 0);
    if (stored < 4) {
        throw Error(
            "Balance needs four stored curves, curves 1 to 4 as the LF, RF, LR and RR "
            "dampers; " +
            std::to_string(stored) + (stored == 1 ? " curve is" : " curves are") + " stored.");
    }
    // The counter alone does not prove that the records exist, so the list's own length is checked
    // before its first four entries are read.
    if (plotdata.size() < 4) {
        throw Error("Balance: curve " + std::to_string(plotdata.size() + 1) +
                    " is not stored: the overlay list holds " + std::to_string(plotdata.size()) +
                    " curves.");
    }
}

ForceBalance forceBalance(const std::vector<CurveRecord>& plotdata, int counter,
                          const BalanceUnits& u) {
    requireFourCurves(plotdata, counter);
    ForceBalance b;
    b.step = u.step;
    b.range = u.range;
    b.x = balanceGrid(u);
    // The wheel curves in the units of the balance, whatever units they were plotted in.
    std::array<WheelCurve, 4> w;
    for (std::size_t k = 0; k < w.size(); ++k) {
        w[k] = wheelCurve(plotdata[k], UnitFactors::of(u.system));
    }
    // The order decides which failure is reported when several curves fall short: RF and RR
    // compression come before the rest.
    b.RFCompForce = sampleCorner(w[1], 2, true, b.x, u);
    b.RRCompForce = sampleCorner(w[3], 4, true, b.x, u);
    b.LFRebForce = sampleCorner(w[0], 1, false, b.x, u);
    b.LRRebForce = sampleCorner(w[2], 3, false, b.x, u);
    b.LFCompForce = sampleCorner(w[0], 1, true, b.x, u);
    b.LRCompForce = sampleCorner(w[2], 3, true, b.x, u);
    b.RFRebForce = sampleCorner(w[1], 2, false, b.x, u);
    b.RRRebForce = sampleCorner(w[3], 4, false, b.x, u);
    b.CompBalanceLHT = frontShare(b.RFCompForce, b.RRCompForce);
    b.RebBalanceLHT = frontShare(b.LFRebForce, b.LRRebForce);
    b.CompBalanceRHT = frontShare(b.LFCompForce, b.LRCompForce);
    b.RebBalanceRHT = frontShare(b.RFRebForce, b.RRRebForce);
    b.forceLabel = forceAxisLabel(u.system);
    b.velocityLabel = velocityAxisLabel(u.system);
    return b;
}

}  // namespace

ForceBalance forcebalancemetric(const std::vector<CurveRecord>& plotdata, int counter) {
    return forceBalance(plotdata, counter, kMetric);
}

ForceBalance forcebalanceimperial(const std::vector<CurveRecord>& plotdata, int counter) {
    return forceBalance(plotdata, counter, kImperial);
}

}  // namespace kav
