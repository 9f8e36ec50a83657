/*
 * Checks the car options of the command line and turns a car file and a corner into either damping
 * ratios for a curve's samples or target forces for the finder. checkCarOptions has to run first:
 * it validates the corner names and fills matchCarFile and matchCorner, which the other two
 * functions use without checking again. Each of those reads its car file itself, so faults in the
 * file show up only then.
 */
#include "kavplm-curve/car_command.h"

#include "core/analysis/car.h"
#include "core/formats/car_file.h"

namespace kav::curvecmd {

namespace {

constexpr const char* carTargetPrefix = "car:";

// Rejecting unknown names here is what lets curveRatios and carTarget dereference the result of
// cornerOfName directly. `option` only words the message.
void checkCorner(const std::string& name, const std::string& option) {
    if (!cornerOfName(name)) {
        throw UsageError{option + " takes the corner LF, RF, LR or RR, not '" + name + "'"};
    }
}

// "car:CARFILE:C": the file name may hold colons itself, the corner is after the last one.
void splitCarTarget(Options& o) {
    const std::string target = o.matchTarget.string();
    // Relies on the caller having matched the prefix, which is cut off by length alone.
    const std::string rest = target.substr(std::string(carTargetPrefix).size());
    // For "car:a:b.car:LF" the rest is "a:b.car:LF" and the last colon is at 7, giving the file
    // "a:b.car" and the corner "LF". A colon at 0 would mean an empty file name.
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        throw UsageError{"--match car: takes car:CARFILE:C, a car file and a corner, not '" +
                         target + "'"};
    }
    o.matchCarFile = rest.substr(0, colon);
    o.matchCorner = rest.substr(colon + 1);
    checkCorner(o.matchCorner, "--match car:CARFILE:C");
}

// Entry i belongs to sample i, so a sample without a ratio keeps an empty entry instead of being
// dropped, which would shift the later ones.
std::vector<std::optional<double>> ratiosOf(const Vector& velocity, const Vector& force,
                                            double cCrit) {
    std::vector<std::optional<double>> out;
    out.reserve(velocity.size());
    for (std::size_t i = 0; i < velocity.size() && i < force.size(); ++i) {
        out.push_back(dampingRatio(force[i], velocity[i], cCrit));
    }
    return out;
}

}  // namespace

void checkCarOptions(Options& o, bool rangeGiven) {
    // True when exactly one of the two options is given; the message then names the missing one.
    if (o.car() != !o.corner.empty()) {
        throw UsageError{o.car() ? "--car needs --corner" : "--corner needs --car"};
    }
    if (o.car()) {
        checkCorner(o.corner, "--corner");
        if (o.exportBlock || o.match()) {
            throw UsageError{std::string("--car cannot be given with ") +
                             (o.exportBlock ? "--export" : "--match")};
        }
    }
    // rfind with start 0 can match only at the beginning, so a target such as "./car:x" is still
    // taken as a plain table file.
    if (o.match() && o.matchTarget.string().rfind(carTargetPrefix, 0) == 0) {
        splitCarTarget(o);
        if (!rangeGiven) {
            throw UsageError{
                "a car target needs --range VMIN:VMAX: the target forces are read "
                "at 50 velocities across it"};
        }
    }
}

SampleRatios curveRatios(const Options& o, const CurveRecord& record) {
    const Car car = readCarFile(o.carFile).car;
    // One critical damping value, from the chosen corner's model, serves both branches.
    const double cCrit = criticalDamping(cornerModel(car, *cornerOfName(o.corner)));
    // The ratio is worked out in SI (N and m/s), whatever the units of the rows and the car.
    const WheelCurve si = wheelCurve(record, UnitFactors::si());
    return {ratiosOf(si.compression_velocity, si.compression_force, cCrit),
            ratiosOf(si.rebound_velocity, si.rebound_force, cCrit)};
}

FinderTarget carTarget(const Options& o) {
    const Car car = readCarFile(o.matchCarFile).car;
    return targetOfCar(car, *cornerOfName(o.matchCorner),
                       o.siUnits ? UnitSystem::SI : UnitSystem::US, o.minVelocity, o.maxVelocity);
}

}  // namespace kav::curvecmd
