#pragma once

// The car as the Car window shows it: every number of the car file as a text in the unit
// system in force, and what follows from each corner (ride rate, critical damping, natural
// frequency), and back from the texts a person typed to a car. The numbers keep the car's
// rules: a typed value is checked as a car file's value is, and a wrong one is named.

#include <array>
#include <string>

#include "core/analysis/car.h"
#include "core/unit_system.h"

namespace kav {

// Units of a car's numbers in a system: "kg" or "lb", "N/mm" or "lb/in", "m/s" or "in/s", and
// critical damping "N*s/m" or "lb*s/in".
const char* carMassUnit(UnitSystem units);
const char* carRateUnit(UnitSystem units);
const char* carVelocityUnit(UnitSystem units);
const char* carDampingUnit(UnitSystem units);

struct CornerFieldTexts {
    std::string sprungMass;
    std::string wheelRate;
    std::string tyreRate;  // empty: a rigid tyre
    bool operator==(const CornerFieldTexts&) const = default;
};

struct TargetFieldTexts {
    std::string knee;
    std::string bumpLow;
    std::string bumpHigh;
    std::string reboundLow;
    std::string reboundHigh;
    bool operator==(const TargetFieldTexts&) const = default;
};

// What a person types: the four corners (in the order of allCorners) and the targets of one
// corner (its own when it has them, else the shared ones).
struct CarFieldTexts {
    std::array<CornerFieldTexts, 4> corners;
    TargetFieldTexts targets;
    bool operator==(const CarFieldTexts&) const = default;
};

// Derived from a corner, read-only: ride rate (N/mm or lb/in), critical damping (N*s/m or
// lb*s/in) and natural frequency (Hz).
struct CornerDerivedTexts {
    std::string rideRate;
    std::string criticalDamping;
    std::string naturalFrequency;
};

struct CarShown {
    UnitSystem units = UnitSystem::SI;
    CarFieldTexts fields;
    std::array<CornerDerivedTexts, 4> derived;
};

// `car` shown in `units`, the targets those of `targetCorner`. Numbers with six significant
// digits (a converted number without the noise of its last bits).
CarShown carShown(const Car& car, UnitSystem units, Corner targetCorner);

// The car after a person changed texts of `carShown(car, units, targetCorner).fields` into
// `typed`, in the car's own units. A text left as shown keeps its exact number; a changed
// one is read and checked as the car file's value. The targets typed replace the corner's own
// targets when it has them, the shared ones otherwise. Throws kav::Error naming the field
// ("LF sprung mass") or the key ("corners.LF.sprung_mass must be above 0, not -250.", the
// value in the car's units).
Car carOfTypedFields(const Car& car, UnitSystem units, Corner targetCorner,
                     const CarFieldTexts& typed);

// The car a New starts from, in `units`: every corner 250 kg on 30 N/mm with a 250 N/mm
// tyre; knee 0.05 m/s, bump 0.7 then 0.35, rebound 0.9 then 0.5.
Car newCar(UnitSystem units);

}  // namespace kav
