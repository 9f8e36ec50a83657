/*
 * Converts a car between unit systems and works out its damping figures. cornerModel is the gate
 * between the two halves: it settles which targets apply and turns one corner into SI, and the
 * formulas after it take that model and never look at units again. The ride rate feeds both
 * critical damping and natural frequency, and critical damping in turn scales the target forces.
 */
#include "core/analysis/car.h"

#include <cmath>
#include <numbers>

#include "core/error.h"

namespace kav {

// The names stand in the order of the enum, whose value is the index; reordering one means
// reordering the other.
const char* cornerName(Corner corner) {
    static constexpr std::array<const char*, 4> names{"LF", "RF", "LR", "RR"};
    return names[std::size_t(corner)];
}

std::optional<Corner> cornerOfName(std::string_view name) {
    // The match is exact, so "lf" finds no corner.
    for (Corner c : allCorners) {
        if (name == cornerName(c)) {
            return c;
        }
    }
    return std::nullopt;
}

// A corner's own targets replace the shared ones as a whole; knee and ratios are not mixed from
// both.
std::optional<DampingTargets> Car::targetsOf(Corner c) const {
    return corner(c).targets ? corner(c).targets : targets;
}

namespace {

// The targets with the knee moved by `velocity` (new units per old unit); ratios have none.
DampingTargets scaledTargets(DampingTargets t, double velocity) {
    t.knee *= velocity;
    return t;
}

std::optional<DampingTargets> scaledTargets(const std::optional<DampingTargets>& t,
                                            double velocity) {
    return t ? std::optional(scaledTargets(*t, velocity)) : std::nullopt;
}

}  // namespace

Car carInUnits(const Car& car, UnitSystem units) {
    if (car.units == units) {
        // Returned untouched, so that numbers already in these units pick up no rounding.
        return car;
    }
    // Each factor goes through SI: old unit to SI, divided by new unit to SI. For lb/in to N/mm
    // that is 175.344 / 1000, so 200 lb/in become about 35.07 N/mm.
    const double mass = massFactor(car.units) / massFactor(units);
    const double rate = rateFactor(car.units) / rateFactor(units);
    const double velocity = velocityFactor(car.units) / velocityFactor(units);
    Car out = car;
    out.units = units;
    for (CornerSpec& c : out.corners) {
        c.sprungMass *= mass;
        c.wheelRate *= rate;
        if (c.tyreRate) {
            *c.tyreRate *= rate;
        }
        c.targets = scaledTargets(c.targets, velocity);
    }
    out.targets = scaledTargets(car.targets, velocity);
    return out;
}

CornerModel cornerModel(const Car& car, Corner corner) {
    const std::optional<DampingTargets> targets = car.targetsOf(corner);
    if (!targets) {
        throw Error(std::string("The car gives no damping targets for the corner ") +
                    cornerName(corner) + ": give the shared \"targets\" or the corner's own.");
    }
    const CornerSpec& c = car.corner(corner);
    const double rate = rateFactor(car.units);
    CornerModel m;
    m.massKg = c.sprungMass * massFactor(car.units);
    m.wheelRate = c.wheelRate * rate;
    if (c.tyreRate) {
        m.tyreRate = *c.tyreRate * rate;
    }
    m.targets = scaledTargets(*targets, velocityFactor(car.units));
    return m;
}

double rideRate(const CornerModel& corner) {
    if (!corner.tyreRate) {
        // With 30000 N/m at the wheel and 200000 N/m at the tyre, the formula below gives about
        // 26087 N/m.
        return corner.wheelRate;
    }
    // Springs in series: the compliances (1/K) add.
    return corner.wheelRate * *corner.tyreRate / (corner.wheelRate + *corner.tyreRate);
}

double criticalDamping(const CornerModel& corner) {
    return 2.0 * std::sqrt(rideRate(corner) * corner.massKg);
}

double naturalFrequency(const CornerModel& corner) {
    return std::sqrt(rideRate(corner) / corner.massKg) / (2.0 * std::numbers::pi);
}

std::optional<double> dampingRatio(double force, double velocity, double criticalDamping) {
    // Written as a negation so that a velocity that is not a number also gives no ratio.
    if (!(velocity > 0.0)) {
        return std::nullopt;
    }
    return std::abs(force) / (criticalDamping * velocity);
}

double targetForce(const CornerModel& corner, DamperBranch branch, double velocity) {
    const bool bump = branch == DamperBranch::compression;
    const RatioPair& ratio = bump ? corner.targets.bump : corner.targets.rebound;
    const double knee = corner.targets.knee;
    // Both formulas below give the same force at the knee, so the target has no jump. With c_crit
    // 5000, ratios 0.6 and 0.3 and a knee at 0.1 m/s, the force is 300 N at the knee and 5000 *
    // (0.06 + 0.03) = 450 N at 0.2 m/s.
    const double cCrit = criticalDamping(corner);
    // Below the knee the target is a linear damper of ratio `low`; above it the force goes on
    // from the knee's force with the gentler (or firmer) slope of ratio `high`.
    const double force = velocity <= knee
                             ? cCrit * ratio.low * velocity
                             : cCrit * (ratio.low * knee + ratio.high * (velocity - knee));
    return bump ? force : -force;
}

}  // namespace kav
