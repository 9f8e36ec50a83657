#pragma once

// The curve record: one synthesized damper as the overlay list keeps it.

#include <string>

#include "core/numeric.h"
#include "core/unit_system.h"

namespace kav {

// A damper's compression and rebound curves at the wheel, in display units.
struct WheelCurve {
    Vector compression_velocity;
    Vector compression_force;
    Vector rebound_velocity;
    Vector rebound_force;
};

struct CurveRecord {
    // The damper as synthesized, for the reference piston: m/s and N.
    Vector cmpvelocity;
    Vector cmpforce;  // the compression force grid 0, 1, 2, ...
    Vector rebvelocity;
    Vector rebforce;           // the rebound force grid negated: 0, -1, -2, ...
    double compscale = 1.0;    // compression piston area / reference area
    double rebscale = 1.0;     // rebound piston area / reference area
    double gasforce = 0.0;     // N
    double motionratio = 1.0;  // wheel travel per damper travel
    // At the wheel, in the display units in force when the record was made.
    Vector compression_velocity;
    Vector compression_force;
    Vector rebound_velocity;
    Vector rebound_force;
    std::string curveID1;
    std::string curveID2;
};

// The wheel curve of a record recomputed from its raw fields with the given unit factors:
// velocity * factor / area ratio * motion ratio, (force * area ratio + gas force) / force
// factor / motion ratio.
WheelCurve wheelCurve(const CurveRecord& record, UnitFactors units);

// The same conversion in place, for a caller that keeps only the wheel curve: `velocity`
// becomes velocity * factor / area ratio * motion ratio and `force` (force * area ratio +
// gas force) / force factor / motion ratio, to the bit as wheelCurve gives them.
void toWheelVelocity(Vector& velocity, double unitFactor, double areaRatio, double motionRatio);
void toWheelForce(Vector& force, double unitFactor, double areaRatio, double gasForce,
                  double motionRatio);

// The sizes a value at the wheel may have besides 0: the product, quotient or square of two
// such values is still a normal number, so a force read between two samples and a score
// neither overflow nor vanish to 0. A motion ratio of 1e300 would put the forces near 1e-297,
// where reading them between samples gives 0.
inline constexpr double smallestWheelValue = 1.0e-150;
inline constexpr double largestWheelValue = 1.0e150;
bool usableWheelValue(double value);

// The record's stored wheel fields as a WheelCurve (a copy).
WheelCurve storedWheelCurve(const CurveRecord& record);

}  // namespace kav
