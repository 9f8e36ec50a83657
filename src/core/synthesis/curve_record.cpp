#include "core/synthesis/curve_record.h"

#include <cmath>
#include <cstddef>

namespace kav {

namespace {

// Velocities to the wheel: damper velocity * unit factor / area ratio * motion ratio.
Vector wheelVelocity(const Vector& raw, double unitFactor, double areaRatio, double motionRatio) {
    Vector out(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        out[i] = raw[i] * unitFactor / areaRatio * motionRatio;
    }
    return out;
}

// Forces to the wheel: (damper force * area ratio / unit factor + gas force / unit factor)
// / motion ratio. The order of the operations is kept so that results agree to the last bit
// wherever this conversion is made.
Vector wheelForce(const Vector& raw, double unitFactor, double areaRatio, double gasForce,
                  double motionRatio) {
    Vector out(raw.size());
    const double gas = gasForce / unitFactor;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        out[i] = (raw[i] * areaRatio / unitFactor + gas) / motionRatio;
    }
    return out;
}

}  // namespace

WheelCurve wheelCurve(const CurveRecord& r, UnitFactors units) {
    return {
        wheelVelocity(r.cmpvelocity, units.velocity, r.compscale, r.motionratio),
        wheelForce(r.cmpforce, units.force, r.compscale, r.gasforce, r.motionratio),
        wheelVelocity(r.rebvelocity, units.velocity, r.rebscale, r.motionratio),
        wheelForce(r.rebforce, units.force, r.rebscale, r.gasforce, r.motionratio),
    };
}

bool usableWheelValue(double value) {
    const double size = std::fabs(value);
    return value == 0.0 || (size >= smallestWheelValue && size <= largestWheelValue);
}

WheelCurve storedWheelCurve(const CurveRecord& r) {
    return {r.compression_velocity, r.compression_force, r.rebound_velocity, r.rebound_force};
}

}  // namespace kav
