#pragma once

// Damping ratios of stored curves and the car's targets as lines to draw: what a corner of
// the car makes of a damper. Velocities are wheel velocities in the display units in force,
// forces at the wheel in display units (rebound negative), ratios without unit.

#include <cstddef>
#include <memory>
#include <vector>

#include "core/analysis/car.h"
#include "core/analysis/target_score.h"
#include "core/numeric.h"
#include "core/synthesis/curve_record.h"

namespace kav {

// A damping ratio against wheel velocity, one point per sample.
struct RatioLine {
    Vector velocity;  // display units
    Vector ratio;
};

struct DampingRatioCurve {
    int number = 0;  // the curve's place in the overlay list, from 1
    RatioLine bump;
    RatioLine rebound;
};

// The damping ratio of a stored curve on `corner` at every sample of its wheel curve whose
// velocity is above 0 (the ratio has no value at rest): |F| / (c_crit v) with the wheel curve
// recomputed in SI from the record's raw fields, drawn against the same samples' velocities
// in the units of `display` (the SI velocity times the velocity factor).
DampingRatioCurve dampingRatioCurve(const CurveRecord& record, const CornerModel& corner,
                                    UnitSystem display);

// The damping-ratio view: the curves 1 to counter - 1 of `plotdata` (as many as are stored).
std::vector<DampingRatioCurve> dampingRatioCurves(const std::vector<CurveRecord>& plotdata,
                                                  int counter, const CornerModel& corner,
                                                  UnitSystem display);

// The damping ratios of stored curves kept from one drawing to the next, a curve's in the
// place it is kept under (its number). A curve's ratios are computed again only when what
// they are made of differs from what they were computed from: the damper's raw curves, its
// piston areas, gas force and motion ratio, the corner's critical damping or the display
// units. A curve renamed, hidden and shown again, or another curve changed, keeps them.
class DampingRatioCache {
public:
    // dampingRatioCurve(record, corner, display), kept under `place` until asked for with
    // other inputs there. What it refers to stays valid until the next call for `place` or
    // until the cache goes.
    const DampingRatioCurve& ratios(std::size_t place, const CurveRecord& record,
                                    const CornerModel& corner, UnitSystem display);

private:
    struct Kept;
    std::vector<std::shared_ptr<Kept>> kept_;
};

// The damping ratio the targets ask for at a wheel velocity (m/s): the target force over
// c_crit v; `low` up to the knee (and at rest, its limit), then falling (or rising) towards
// `high`.
double targetRatio(const CornerModel& corner, DamperBranch branch, double velocity);

// The corner's target as the finder reads it: the target force at the `count` velocities
// minVelocity + (maxVelocity - minVelocity) i / count, i = 1 ... count (the lower end left
// out), velocities and forces in the display units `display`, rebound forces negative.
std::vector<TargetPoint> sampledTarget(const CornerModel& corner, DamperBranch branch,
                                       UnitFactors display, double minVelocity, double maxVelocity,
                                       std::size_t count);

// The corner's target force as a line to draw from rest to `maxVelocity` (display units): it
// is straight on either side of the knee, so rest, the knee (when it lies below
// `maxVelocity`) and `maxVelocity` draw it exactly.
std::vector<TargetPoint> targetForceLine(const CornerModel& corner, DamperBranch branch,
                                         UnitSystem display, double maxVelocity);

// The target ratio as a line to draw from above rest to `maxVelocity` (display units), at
// `count` evenly spread velocities and the knee.
RatioLine targetRatioLine(const CornerModel& corner, DamperBranch branch, UnitSystem display,
                          double maxVelocity, std::size_t count = 200);

// The top of the damping-ratio axis: half as much again as the corner's largest target ratio,
// and at least 1 (critical damping), so that the target lies in the lower two thirds and the
// ratios near rest, which grow without bound as the velocity nears 0, do not squash it.
double ratioAxisTop(const CornerModel& corner);

}  // namespace kav
