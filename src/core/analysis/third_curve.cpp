/*
 * Adds a third damper's wheel curve to a primary damper's, separately for compression and rebound.
 * Both records are first converted to wheel curves in the same units, then read at one shared grid
 * of velocities, so their forces can be summed index by index. A curve that runs out before the
 * end of the grid stops the whole sum with an error, so no partial result is returned. The
 * overload taking the overlay list only picks the two newest curves and hands them to the other.
 */
#include "core/analysis/third_curve.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/error.h"
#include "core/synthesis/curve_sampling.h"
#include "core/text/decimal_text.h"

namespace kav {

namespace {

// One branch of one curve, with what an error about it has to say.
struct Branch {
    // References into a wheel curve held by the caller, which must outlive this struct.
    const Vector& velocity;
    const Vector& force;
    int curveNumber;
    const char* role;       // "primary damper" or "third damper"
    const char* direction;  // "compression" or "rebound"
};

std::string velocityText(double v, bool usUnits) {
    return decimalText(v, 6) + " " + velocityUnit(usUnits ? UnitSystem::US : UnitSystem::SI);
}

[[noreturn]] void throwNotReached(const Branch& b, double needed, bool usUnits) {
    const double last = thirdCurveStep(usUnits) * kThirdCurveSamples;
    // The empty case is tested first because max_element would then return the end iterator, which
    // must not be dereferenced.
    const std::string has =
        b.velocity.empty()
            ? std::string("it has no ") + b.direction + " samples"
            : std::string("its largest ") + b.direction + " velocity is " +
                  velocityText(*std::max_element(b.velocity.begin(), b.velocity.end()), usUnits);
    throw Error("Add 3rd: curve " + std::to_string(b.curveNumber) + " (" + b.role + ") has no " +
                b.direction + " sample above " + velocityText(needed, usUnits) + "; " + has +
                ". The sum is sampled up to " + velocityText(last, usUnits) +
                ", so both curves must reach beyond that velocity.");
}

double sample(const Branch& b, double v, bool usUnits) {
    const std::optional<double> f = forceAtFirstSampleAbove(b.velocity, b.force, v);
    if (!f) {
        throwNotReached(b, v, usUnits);
    }
    return *f;
}

}  // namespace

double thirdCurveStep(bool usUnits) {
    return usUnits ? 0.04 : 0.001;
}

ThirdCurveSum add3rd(const CurveRecord& primary, int primaryNumber, const CurveRecord& third,
                     int thirdNumber, bool usUnits) {
    const UnitFactors units = UnitFactors::of(!usUnits);
    const WheelCurve p = wheelCurve(primary, units);
    const WheelCurve t = wheelCurve(third, units);
    const Branch rebThird{t.rebound_velocity, t.rebound_force, thirdNumber, "third damper",
                          "rebound"};
    const Branch rebPrime{p.rebound_velocity, p.rebound_force, primaryNumber, "primary damper",
                          "rebound"};
    const Branch cmpThird{t.compression_velocity, t.compression_force, thirdNumber, "third damper",
                          "compression"};
    const Branch cmpPrime{p.compression_velocity, p.compression_force, primaryNumber,
                          "primary damper", "compression"};
    const double step = thirdCurveStep(usUnits);
    ThirdCurveSum s;
    for (int i = 1; i <= kThirdCurveSamples; ++i) {
        // Multiplying instead of adding up steps keeps rounding errors from accumulating. The grid
        // starts one step above zero: in US units 0.04, 0.08, 0.12 and so on.
        const double v = step * i;
        s.reb_force3rd.push_back(sample(rebThird, v, usUnits));
        s.reb_forceprime.push_back(sample(rebPrime, v, usUnits));
        s.reb_vel.push_back(v);
        s.cmp_force3rd.push_back(sample(cmpThird, v, usUnits));
        s.cmp_forceprime.push_back(sample(cmpPrime, v, usUnits));
        s.cmp_vel.push_back(v);
    }
    for (std::size_t i = 0; i < s.cmp_vel.size(); ++i) {
        // Half of the third damper's force counts: 100 from the primary and 40 from the third give
        // 120.
        s.totalrforce.push_back(s.reb_forceprime[i] + s.reb_force3rd[i] / 2);
        s.totalcforce.push_back(s.cmp_forceprime[i] + s.cmp_force3rd[i] / 2);
    }
    return s;
}

ThirdCurveSum add3rd(const std::vector<CurveRecord>& plotdata, int counter, bool usUnits) {
    // Curve numbers are 1-based and counter is one past the newest: counter 3 makes curve 2 the
    // third damper and curve 1 the primary, at indices 1 and 0.
    const int third = counter - 1;
    const int primary = counter - 2;
    if (primary < 1) {
        const int stored = std::max(third, 0);
        throw Error(
            "Add 3rd needs two stored curves, the primary damper and then the third "
            "damper; " +
            std::to_string(stored) + (stored == 1 ? " curve is" : " curves are") +
            " stored. Plot both first.");
    }
    // Checking the higher number also covers the primary, which is one lower and at least 1 here.
    if (static_cast<std::size_t>(third) > plotdata.size()) {
        throw Error("Add 3rd: curve " + std::to_string(third) + " is not stored: the overlay " +
                    "list holds " + std::to_string(plotdata.size()) + " curves.");
    }
    return add3rd(plotdata[static_cast<std::size_t>(primary - 1)], primary,
                  plotdata[static_cast<std::size_t>(third - 1)], third, usUnits);
}

}  // namespace kav
