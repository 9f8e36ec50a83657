#include "core/synthesis/curve_record.h"

#include <cmath>
#include <cstddef>

namespace kav {

namespace {

Vector wheelVelocity(Vector velocity, double unitFactor, double areaRatio, double motionRatio) {
    toWheelVelocity(velocity, unitFactor, areaRatio, motionRatio);
    return velocity;
}

Vector wheelForce(Vector force, double unitFactor, double areaRatio, double gasForce,
                  double motionRatio) {
    toWheelForce(force, unitFactor, areaRatio, gasForce, motionRatio);
    return force;
}

}  // namespace

// Velocities to the wheel: damper velocity * unit factor / area ratio * motion ratio.
void toWheelVelocity(Vector& velocity, double unitFactor, double areaRatio, double motionRatio) {
    for (double& v : velocity) {
        v = v * unitFactor / areaRatio * motionRatio;
    }
}

// Forces to the wheel: (damper force * area ratio / unit factor + gas force / unit factor)
// / motion ratio. The order of the operations is kept so that results agree to the last bit
// wherever this conversion is made.
void toWheelForce(Vector& force, double unitFactor, double areaRatio, double gasForce,
                  double motionRatio) {
    const double gas = gasForce / unitFactor;
    for (double& f : force) {
        f = (f * areaRatio / unitFactor + gas) / motionRatio;
    }
}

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
