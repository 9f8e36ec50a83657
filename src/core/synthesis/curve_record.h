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

// The record's stored wheel fields as a WheelCurve (a copy).
WheelCurve storedWheelCurve(const CurveRecord& record);

}  // namespace kav
