#include "core/formats/finder_request.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/analysis/comparison_velocities.h"
#include "core/analysis/damping_ratio.h"
#include "core/display/limit_conversion.h"
#include "core/error.h"
#include "core/synthesis/damper_synthesis.h"

namespace kav {

namespace {

std::vector<TargetPoint> pointsOf(const Vector& velocity, const Vector& force) {
    std::vector<TargetPoint> points;
    const std::size_t n = std::min(velocity.size(), force.size());
    points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        points.push_back({velocity[i], force[i]});
    }
    return points;
}

std::vector<TargetPoint> sampledAt(const Vector& velocity, const Vector& force, double low,
                                   double high, std::size_t count) {
    std::vector<TargetPoint> points;
    for (std::size_t k = 0; k < count; ++k) {
        const double v = count == 1 ? low : low + (high - low) * double(k) / double(count - 1);
        if (const std::optional<double> f = forceAtVelocity(velocity, force, v)) {
            points.push_back({v, *f});
        }
    }
    return points;
}

}  // namespace

FinderTarget targetOfCurvesAt(const Vector& compressionVelocity, const Vector& compressionForce,
                              const Vector& reboundVelocity, const Vector& reboundForce,
                              double minVelocity, double maxVelocity, std::size_t count) {
    return {sampledAt(compressionVelocity, compressionForce, minVelocity, maxVelocity, count),
            sampledAt(reboundVelocity, reboundForce, minVelocity, maxVelocity, count)};
}

FinderTarget targetOfTable(const TextTable& table) {
    FinderTarget t;
    for (std::size_t row = 0; row < table.rows(); ++row) {
        t.compression.push_back({table.at(row, 0), table.at(row, 1)});
        t.rebound.push_back({table.at(row, 0), table.at(row, 2)});
    }
    return t;
}

FinderTarget targetOfCurves(const Vector& compressionVelocity, const Vector& compressionForce,
                            const Vector& reboundVelocity, const Vector& reboundForce) {
    return {pointsOf(compressionVelocity, compressionForce),
            pointsOf(reboundVelocity, reboundForce)};
}

FinderRequest finderRequest(const SetupPopupItems& items, const DamperSetup& hardware,
                            UnitSystem units, FinderTarget target, double minVelocity,
                            double maxVelocity, std::size_t top) {
    FinderRequest r;
    r.compression = items.branch(DamperBranch::compression);
    r.rebound = items.branch(DamperBranch::rebound);
    r.compressionTarget = std::move(target.compression);
    r.reboundTarget = std::move(target.rebound);
    r.minVelocity = minVelocity;
    r.maxVelocity = maxVelocity;
    r.hardware = {areaRatios(hardware), motionRatioValue(hardware), UnitFactors::of(units)};
    r.top = top;
    return r;
}

std::vector<TypedTargetRow> defaultTypedRows(UnitSystem units) {
    std::vector<TypedTargetRow> rows;
    for (double v : comparisonVelocities(units)) {
        rows.push_back({limitText(v), "", ""});
    }
    return rows;
}

namespace {

bool blank(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

double typedNumber(const std::string& text, std::size_t row, const char* column) {
    const std::optional<double> value = parseNumber(text);
    if (!value) {
        throw Error("Row " + std::to_string(row + 1) + " of the typed forces: the " + column +
                    " \"" + text + "\" is not a number.");
    }
    return *value;
}

void addTypedPoint(std::vector<TargetPoint>& points, const TypedTargetRow& r, std::size_t row,
                   const std::string& force, const char* column) {
    if (blank(force)) {
        return;
    }
    if (blank(r.velocity)) {
        throw Error("Row " + std::to_string(row + 1) + " of the typed forces has a " + column +
                    " but no velocity.");
    }
    points.push_back({typedNumber(r.velocity, row, "velocity"), typedNumber(force, row, column)});
}

// The text of `text` converted by `factor`; a text that is not a number stays.
std::string scaledText(const std::string& text, double factor) {
    const std::optional<double> value = parseNumber(text);
    return value ? limitText(*value * factor) : text;
}

}  // namespace

FinderTarget targetOfTypedRows(const std::vector<TypedTargetRow>& rows) {
    FinderTarget t;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        addTypedPoint(t.compression, rows[row], row, rows[row].compression, "compression force");
        addTypedPoint(t.rebound, rows[row], row, rows[row].rebound, "rebound force");
    }
    return t;
}

std::vector<TypedTargetRow> convertTypedRows(std::vector<TypedTargetRow> rows, UnitSystem from,
                                             UnitSystem to) {
    const UnitFactors a = UnitFactors::of(from);
    const UnitFactors b = UnitFactors::of(to);
    const auto fromDefaults = comparisonVelocities(from);
    const auto toDefaults = comparisonVelocities(to);
    for (TypedTargetRow& r : rows) {
        const std::optional<double> v = parseNumber(r.velocity);
        const auto at =
            v ? std::find(fromDefaults.begin(), fromDefaults.end(), *v) : fromDefaults.end();
        if (at != fromDefaults.end() && blank(r.compression) && blank(r.rebound)) {
            r.velocity = limitText(toDefaults[std::size_t(at - fromDefaults.begin())]);
            continue;
        }
        r.velocity = scaledText(r.velocity, b.velocity / a.velocity);
        r.compression = scaledText(r.compression, a.force / b.force);
        r.rebound = scaledText(r.rebound, a.force / b.force);
    }
    return rows;
}

FinderTarget targetOfCar(const Car& car, Corner corner, UnitSystem units, double minVelocity,
                         double maxVelocity) {
    const CornerModel model = cornerModel(car, corner);
    const UnitFactors factors = UnitFactors::of(units);
    return {sampledTarget(model, DamperBranch::compression, factors, minVelocity, maxVelocity,
                          curveTargetVelocities),
            sampledTarget(model, DamperBranch::rebound, factors, minVelocity, maxVelocity,
                          curveTargetVelocities)};
}

std::array<FinderRequest, 4> carRequests(const SetupPopupItems& items, const DamperSetup& hardware,
                                         UnitSystem units, const Car& car, double minVelocity,
                                         double maxVelocity, std::size_t top) {
    std::array<FinderRequest, 4> requests;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        requests[i] =
            finderRequest(items, hardware, units,
                          targetOfCar(car, allCorners[i], units, minVelocity, maxVelocity),
                          minVelocity, maxVelocity, top);
    }
    return requests;
}

}  // namespace kav
