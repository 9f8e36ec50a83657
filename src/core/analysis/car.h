#pragma once

// The car at each corner, as a damper sees it: the sprung mass that sits on the corner, the
// wheel rate of its spring and the tyre's rate, and the damping an engineer aims for,
// given as fractions of critical damping. From them come the ride rate, the critical
// damping, the natural frequency, a curve's damping ratio and the target wheel forces.
//
// A car is kept in the units it was written in (SI: kg, N/mm, m/s; US: lb, lb/in, in/s) so
// that a file reads back as written; every computation converts to SI first (kg, N/m, m/s,
// N), and converts its result to the display units only when it is shown.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/analysis/setup_finder.h"
#include "core/unit_system.h"

namespace kav {

enum class Corner { LF, RF, LR, RR };

inline constexpr std::array<Corner, 4> allCorners{Corner::LF, Corner::RF, Corner::LR, Corner::RR};

// "LF", "RF", "LR", "RR"; the corner of such a name, none for any other text.
const char* cornerName(Corner corner);
std::optional<Corner> cornerOfName(std::string_view name);

// The damping ratios aimed for in one direction of travel: `low` up to the knee velocity,
// `high` for the velocity beyond it.
struct RatioPair {
    double low = 0.0;
    double high = 0.0;
    bool operator==(const RatioPair&) const = default;
};

// Target damping: the knee velocity (m/s or in/s, as the car's units) and the ratios of
// bump (compression) and rebound.
struct DampingTargets {
    double knee = 0.0;
    RatioPair bump;
    RatioPair rebound;
    bool operator==(const DampingTargets&) const = default;
};

// One corner in the car's units: mass kg or lb, rates N/mm or lb/in. `targets`, when given,
// replaces the car's shared targets for this corner.
struct CornerSpec {
    double sprungMass = 0.0;
    double wheelRate = 0.0;
    std::optional<double> tyreRate;  // none: the tyre taken as rigid
    std::optional<DampingTargets> targets;
    bool operator==(const CornerSpec&) const = default;
};

struct Car {
    UnitSystem units = UnitSystem::SI;
    std::array<CornerSpec, 4> corners;      // in the order of allCorners
    std::optional<DampingTargets> targets;  // shared by corners without their own
    bool operator==(const Car&) const = default;

    const CornerSpec& corner(Corner c) const { return corners[std::size_t(c)]; }
    CornerSpec& corner(Corner c) { return corners[std::size_t(c)]; }
    // The corner's own targets, else the shared ones; none when neither is given.
    std::optional<DampingTargets> targetsOf(Corner c) const;
};

// Unit factors of a car's numbers, SI value per value in the car's units. Velocity: m/s per
// m/s or per in/s (1 / 39.37007874015748). Rate: N/m per N/mm (1000) or per lb/in (the
// program's pound-force, 4.45374 N, per inch, 0.0254 m).
//
// Mass: kg per kg, or per lb. A corner's "pounds" are what corner-weight scales read: the
// weight of the sprung mass, a force. The program's pound-force is 4.45374 N, so a weight of
// one pound is a mass of 4.45374 N / 9.80665 m/s^2 = 0.454155 kg, not the standard pound's
// 0.45359237 kg. With this factor a damping ratio worked out in pounds and inches (mass as
// weight over g, forces in the program's pounds) is the one worked out in SI, and a car moved
// between the units keeps its critical damping; the standard pound would make the mass 0.12
// percent smaller than the program's own pounds say and every ratio 0.06 percent larger.
inline constexpr double standardGravity = 9.80665;  // m/s^2
constexpr double massFactor(UnitSystem units) {
    return units == UnitSystem::SI ? 1.0 : UnitFactors::us().force / standardGravity;
}
constexpr double rateFactor(UnitSystem units) {
    return units == UnitSystem::SI ? 1000.0 : UnitFactors::us().force * UnitFactors::us().velocity;
}
constexpr double velocityFactor(UnitSystem units) {
    return 1.0 / UnitFactors::of(units).velocity;
}

// The car with every number moved into `units` (exactly the same car, other numbers).
Car carInUnits(const Car& car, UnitSystem units);

// A corner in SI, ready to compute with: kg, N/m, m/s.
struct CornerModel {
    double massKg = 0.0;
    double wheelRate = 0.0;          // N/m
    std::optional<double> tyreRate;  // N/m
    DampingTargets targets;          // knee in m/s
};

// The corner of `car` in SI. Throws kav::Error when the corner has no targets at all.
CornerModel cornerModel(const Car& car, Corner corner);

// The rate at which the sprung mass is held: the wheel rate and the tyre rate act in series
// (the same force through both, their deflections added), K = Kw Kt / (Kw + Kt); without a
// tyre rate the tyre counts as rigid and K = Kw. N/m.
double rideRate(const CornerModel& corner);

// The damping coefficient at which the corner, a mass on its ride rate, would return to rest
// without overshoot: c_crit = 2 sqrt(K m), N s/m.
double criticalDamping(const CornerModel& corner);

// The undamped natural frequency of the sprung mass on its ride rate, sqrt(K / m) / (2 pi), Hz.
double naturalFrequency(const CornerModel& corner);

// The damping ratio of a force `force` (N, either sign) at a wheel velocity `velocity` (m/s):
// the damper's force over the force critical damping would give at that velocity,
// |F| / (c_crit v). None where the velocity is not above 0 (the ratio has no value at rest).
std::optional<double> dampingRatio(double force, double velocity, double criticalDamping);

// The wheel force (N) the targets ask for at a wheel velocity (m/s, not below 0): in bump
// c_crit zeta_low v up to the knee, beyond it the force at the knee plus c_crit zeta_high per
// m/s more, c_crit (zeta_low knee + zeta_high (v - knee)). Rebound the same with its own
// ratios, negative as the plot draws rebound.
double targetForce(const CornerModel& corner, DamperBranch branch, double velocity);

}  // namespace kav
