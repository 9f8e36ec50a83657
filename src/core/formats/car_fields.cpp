#include "core/formats/car_fields.h"

#include <cmath>
#include <optional>

#include "core/error.h"
#include "core/formats/car_file.h"
#include "core/numeric.h"
#include "core/text/decimal_text.h"

namespace kav {

namespace {

constexpr int shownDigits = 6;

std::string shown(double value) {
    return decimalText(value, shownDigits);
}

CornerFieldTexts cornerTexts(const CornerSpec& c) {
    return {shown(c.sprungMass), shown(c.wheelRate), c.tyreRate ? shown(*c.tyreRate) : ""};
}

TargetFieldTexts targetTexts(const DampingTargets& t) {
    return {shown(t.knee), shown(t.bump.low), shown(t.bump.high), shown(t.rebound.low),
            shown(t.rebound.high)};
}

// A critical damping in N*s/m shown in `units`: lb*s/in is the program's pound-force per
// inch/s.
double dampingShown(double nsPerM, UnitSystem units) {
    const UnitFactors f = UnitFactors::of(units);
    return nsPerM / f.force / f.velocity;
}

CornerDerivedTexts derivedTexts(const Car& car, Corner corner) {
    const CornerModel m = cornerModel(car, corner);
    return {shown(rideRate(m) / rateFactor(car.units)),
            shown(dampingShown(criticalDamping(m), car.units)), shown(naturalFrequency(m))};
}

// The targets of a corner: its own, else the shared ones. Throws, naming the corner, when
// it has neither.
DampingTargets targetsOfCorner(const Car& car, Corner corner) {
    const std::optional<DampingTargets> targets = car.targetsOf(corner);
    if (!targets) {
        cornerModel(car, corner);  // the message that says what to give
    }
    return targets.value_or(DampingTargets{});
}

// Shown numbers to the car's own units: SI value per shown unit over SI value per car unit.
struct Conversion {
    double mass;
    double rate;
    double velocity;
};

Conversion conversion(UnitSystem shown, UnitSystem car) {
    return {massFactor(shown) / massFactor(car), rateFactor(shown) / rateFactor(car),
            velocityFactor(shown) / velocityFactor(car)};
}

// A typed field into `value` (in the car's units, `factor` per shown unit). A text left as
// shown keeps the number exactly as it was, whatever the units shown.
void typeNumber(double& value, double factor, const std::string& wasText, const std::string& text,
                const std::string& field) {
    if (text == wasText) {
        return;
    }
    const std::optional<double> typed = parseNumber(text);
    if (!typed) {
        throw Error(field + ": \"" + text + "\" is not a number; type a number.");
    }
    value = *typed * factor;
}

bool blank(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

void typeCorner(CornerSpec& c, const Conversion& k, const CornerFieldTexts& was,
                const CornerFieldTexts& typed, const std::string& name) {
    typeNumber(c.sprungMass, k.mass, was.sprungMass, typed.sprungMass, name + " sprung mass");
    typeNumber(c.wheelRate, k.rate, was.wheelRate, typed.wheelRate, name + " wheel rate");
    if (blank(typed.tyreRate)) {
        c.tyreRate.reset();  // left empty: a rigid tyre
        return;
    }
    double tyre = c.tyreRate.value_or(0.0);
    typeNumber(tyre, k.rate, was.tyreRate, typed.tyreRate, name + " tyre rate");
    c.tyreRate = tyre;
}

void typeTargets(DampingTargets& t, const Conversion& k, const TargetFieldTexts& was,
                 const TargetFieldTexts& typed) {
    typeNumber(t.knee, k.velocity, was.knee, typed.knee, "Knee velocity");
    typeNumber(t.bump.low, 1.0, was.bumpLow, typed.bumpLow, "Bump low ratio");
    typeNumber(t.bump.high, 1.0, was.bumpHigh, typed.bumpHigh, "Bump high ratio");
    typeNumber(t.rebound.low, 1.0, was.reboundLow, typed.reboundLow, "Rebound low ratio");
    typeNumber(t.rebound.high, 1.0, was.reboundHigh, typed.reboundHigh, "Rebound high ratio");
}

}  // namespace

const char* carMassUnit(UnitSystem units) {
    return units == UnitSystem::SI ? "kg" : "lb";
}
const char* carRateUnit(UnitSystem units) {
    return units == UnitSystem::SI ? "N/mm" : "lb/in";
}
const char* carVelocityUnit(UnitSystem units) {
    return units == UnitSystem::SI ? "m/s" : "in/s";
}
const char* carDampingUnit(UnitSystem units) {
    return units == UnitSystem::SI ? "N*s/m" : "lb*s/in";
}

CarShown carShown(const Car& car, UnitSystem units, Corner targetCorner) {
    const Car c = carInUnits(car, units);
    CarShown out;
    out.units = units;
    for (Corner corner : allCorners) {
        out.fields.corners[std::size_t(corner)] = cornerTexts(c.corner(corner));
        out.derived[std::size_t(corner)] = derivedTexts(c, corner);
    }
    out.fields.targets = targetTexts(targetsOfCorner(c, targetCorner));
    return out;
}

Car carOfTypedFields(const Car& car, UnitSystem units, Corner targetCorner,
                     const CarFieldTexts& typed) {
    const CarFieldTexts was = carShown(car, units, targetCorner).fields;
    const Conversion k = conversion(units, car.units);
    Car c = car;
    for (Corner corner : allCorners) {
        const std::size_t i = std::size_t(corner);
        typeCorner(c.corners[i], k, was.corners[i], typed.corners[i], cornerName(corner));
    }
    std::optional<DampingTargets>& targets =
        c.corner(targetCorner).targets ? c.corner(targetCorner).targets : c.targets;
    DampingTargets t = targetsOfCorner(c, targetCorner);
    typeTargets(t, k, was.targets, typed.targets);
    targets = t;
    // Checked by the car file's own rules, as if the numbers had been written in a file.
    parseCar(carFileText(c));
    return c;
}

Car newCar(UnitSystem units) {
    Car car;
    for (CornerSpec& c : car.corners) {
        c.sprungMass = 250.0;
        c.wheelRate = 30.0;
        c.tyreRate = 250.0;
    }
    car.targets = DampingTargets{0.05, {0.7, 0.35}, {0.9, 0.5}};
    return carInUnits(car, units);
}

}  // namespace kav
