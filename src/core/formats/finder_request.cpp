/*
 * Gathers what a set-up search compares against and puts it into requests. Target points come from
 * a table, from typed rows, from curves or from a car's corner model, and each source ends in a
 * FinderTarget with one list of points per branch; the two lists may differ in length. Tables and
 * typed rows pass through checkTargetRow, while points from curves and cars are taken as computed.
 * finderRequest then joins the target with the items, the velocity range and the hardware, and
 * refuses hardware whose scale factors leave the usable range. carRequests does this for four
 * corners.
 */
#include "core/formats/finder_request.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "core/analysis/comparison_velocities.h"
#include "core/analysis/damping_ratio.h"
#include "core/display/limit_conversion.h"
#include "core/error.h"
#include "core/synthesis/damper_synthesis.h"
#include "core/text/shown_text.h"

namespace kav {

namespace {

// Pairs the vectors index by index; the order and repeated velocities are kept.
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
        // Dividing by count - 1 includes both ends: from 0 to 10 with a count of 5 gives 0, 2.5,
        // 5, 7.5 and 10. A count of 1 would divide by zero and takes the low end alone; a count of
        // 0 gives no points.
        const double v = count == 1 ? low : low + (high - low) * double(k) / double(count - 1);
        // A velocity without a force is dropped; a 0 in its place would count as a wanted force.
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

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The first "digits,digits" of the text with no blank around its comma, with the digits and
// points next to it; empty when there is none.
std::string decimalCommaExample(std::string_view text) {
    const auto numeral = [](char c) { return isDigit(c) || c == '.'; };
    // Starting at 1 and stopping one short of the end keeps both neighbours of the comma inside
    // the text, also for a text of 0 or 1 characters.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == ',' && isDigit(text[i - 1]) && isDigit(text[i + 1])) {
            // Widens to the whole numeral but not across a second comma: 0,250 comes out whole,
            // while 1,2,3 gives 1,2. The result is cut at 24 characters.
            std::size_t first = i - 1;
            while (first > 0 && numeral(text[first - 1])) {
                --first;
            }
            std::size_t end = i + 1;
            while (end < text.size() && numeral(text[end])) {
                ++end;
            }
            return std::string(text.substr(first, std::min<std::size_t>(end - first, 24)));
        }
    }
    return {};
}

// `text` with its first letter as a sentence starts (`upper`) or as it goes on.
std::string firstLetter(std::string_view text, bool upper) {
    // Only the ASCII letters a to z and A to Z change; a text that starts with a digit, a quote or
    // a byte of a longer character stays as it is.
    std::string out(text);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z' && upper) {
        out[0] = char(out[0] - 'a' + 'A');
    } else if (!out.empty() && out[0] >= 'A' && out[0] <= 'Z' && !upper) {
        out[0] = char(out[0] - 'A' + 'a');
    }
    return out;
}

// Shared by the two table readers. The text serves only the hint about decimal commas;
// targetOfTable has none to give, so its message goes without the hint.
FinderTarget targetOfChecked(const TextTable& table, std::string_view source,
                             std::string_view text) {
    if (table.cols() != 3) {
        std::string message = firstLetter(source, true) + " has " + std::to_string(table.cols()) +
                              " numbers per row; the set-up finder takes exactly three: velocity, "
                              "compression force and rebound force at the wheel.";
        if (const std::string example = decimalCommaExample(text); !example.empty()) {
            message += " The numbers look written with decimal commas (\"" + example +
                       "\"), and a comma separates numbers: write a decimal point instead.";
        }
        throw Error(message);
    }
    FinderTarget t;
    for (std::size_t row = 0; row < table.rows(); ++row) {
        const double v = table.at(row, 0);
        // Messages count rows from 1. The check comes before the two points are stored, and its
        // throw discards the target built so far.
        checkTargetRow("Row " + std::to_string(row + 1) + " of " + firstLetter(source, false), v,
                       table.at(row, 1), table.at(row, 2));
        t.compression.push_back({v, table.at(row, 1)});
        t.rebound.push_back({v, table.at(row, 2)});
    }
    return t;
}

void checkSize(const std::string& where, const char* what, double value) {
    // Written as a negated <= so that a NaN, for which the comparison is false, is refused along
    // with infinities and sizes above the limit.
    if (!(std::fabs(value) <= largestTargetNumber)) {
        throw Error(where + ": the " + what + " " + messageNumber(value) +
                    " is beyond any damper; target numbers are at most 1e150 in size.");
    }
}

}  // namespace

void checkTargetRow(const std::string& where, double velocity, double compressionForce,
                    double reboundForce) {
    // The size check goes first and thereby also refuses a NaN velocity, which the test for a
    // negative value would let through.
    checkSize(where, "velocity", velocity);
    if (velocity < 0.0) {
        throw Error(where + ": the velocity " + messageNumber(velocity) +
                    " is negative; velocities are 0 or more in both branches, as plotted.");
    }
    // NaN marks a force that was not typed, as targetOfTypedRows passes it. It has to be skipped
    // here because checkSize refuses NaN.
    if (!std::isnan(compressionForce)) {
        checkSize(where, "compression force", compressionForce);
        if (compressionForce < 0.0) {
            throw Error(where + ": the compression force " + messageNumber(compressionForce) +
                        " is negative; compression forces are positive, as plotted.");
        }
    }
    if (!std::isnan(reboundForce)) {
        checkSize(where, "rebound force", reboundForce);
        if (reboundForce > 0.0) {
            throw Error(where + ": the rebound force " + messageNumber(reboundForce) +
                        " is positive; rebound forces are negative, as plotted.");
        }
    }
}

FinderTarget targetOfTable(const TextTable& table) {
    return targetOfChecked(table, "the imported table", {});
}

FinderTarget readTargetTable(std::string_view text, std::string_view source) {
    // The table reader gets the capitalised name; the unchanged one goes on to targetOfChecked,
    // which sets the case for each message itself.
    return targetOfChecked(readTextTable(text, firstLetter(source, true)), source, text);
}

FinderTarget targetOfCurves(const Vector& compressionVelocity, const Vector& compressionForce,
                            const Vector& reboundVelocity, const Vector& reboundForce) {
    return {pointsOf(compressionVelocity, compressionForce),
            pointsOf(reboundVelocity, reboundForce)};
}

namespace {

std::string quoted(const std::string& text) {
    return "\"" + shownText(text) + "\"";
}

// The factors from the damper's velocity and force to the wheel's, of both branches, must
// keep every value of a curve of usable size (usableWheelValue), as Plot requires of the
// curves it stores.
void checkWheelScale(const FinderHardware& hw, const DamperSetup& setup) {
    // Each branch has its own area scale. Motion ratio and area act in opposite directions on the
    // two factors: a motion ratio of 0.5 instead of 1 halves the velocity factor and doubles the
    // force factor, so a ratio near 0 can make one too small and the other too large.
    for (double area : {hw.areas.compscale, hw.areas.rebscale}) {
        for (double factor :
             {hw.units.velocity / area * hw.motionRatio, area / hw.units.force / hw.motionRatio}) {
            // Zero is a usable value on a curve but not a usable factor, as it would flatten the
            // whole branch to 0.
            if (!(usableWheelValue(factor) && factor != 0.0)) {
                throw Error("The motion ratio " + quoted(setup.motionRatio) + " with the piston " +
                            quoted(setup.piston) + " and the shafts " +
                            quoted(setup.internalShaft) + " and " + quoted(setup.externalShaft) +
                            " scale the curves at the wheel by " + messageNumber(factor) +
                            ", beyond the sizes a curve is computed with (0, or 1e-150 to 1e150).");
            }
        }
    }
}

}  // namespace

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
    // Needs r.hardware filled in; the set-up itself is passed along only for the texts quoted in
    // the message.
    checkWheelScale(r.hardware, hardware);
    r.top = top;
    return r;
}

std::vector<TypedTargetRow> defaultTypedRows(UnitSystem units) {
    std::vector<TypedTargetRow> rows;
    for (double v : comparisonVelocities(units)) {
        // convertTypedRows recognises a default row by comparing its parsed velocity for equality,
        // so this text has to read back as the same double.
        rows.push_back({limitText(v), "", ""});
    }
    return rows;
}

namespace {

bool blank(const std::string& text) {
    // An empty text counts as blank too, as find_first_not_of then finds nothing. Line breaks do
    // not count as blank.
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
    // Tested before the velocity: a row with a velocity and no forces adds nothing, and its
    // velocity text is not parsed.
    if (blank(force)) {
        return;
    }
    if (blank(r.velocity)) {
        throw Error("Row " + std::to_string(row + 1) + " of the typed forces has a " + column +
                    " but no velocity.");
    }
    // Braces evaluate left to right, so a bad velocity is reported before a bad force.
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
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // The sizes before the row show afterwards which branches it added to. Without them back()
        // could return a point of an earlier row, for example the last compression point when this
        // row has only a rebound force.
        const std::size_t c = t.compression.size();
        const std::size_t r = t.rebound.size();
        addTypedPoint(t.compression, rows[row], row, rows[row].compression, "compression force");
        addTypedPoint(t.rebound, rows[row], row, rows[row].rebound, "rebound force");
        if (c < t.compression.size() || r < t.rebound.size()) {
            // Both points of a row come from the same velocity text, so either one serves. A row
            // of 2, 150 and a blank rebound force is checked as 2, 150 and NaN.
            checkTargetRow("Row " + std::to_string(row + 1) + " of the typed forces",
                           c < t.compression.size() ? t.compression.back().velocity
                                                    : t.rebound.back().velocity,
                           c < t.compression.size() ? t.compression.back().force : none,
                           r < t.rebound.size() ? t.rebound.back().force : none);
        }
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
        // Only a row without forces may jump to the other system's round velocity. With a force
        // typed, 1 inch/s has to become 0.0254 m/s, since 0.025 would attach the force to a
        // different velocity.
        if (at != fromDefaults.end() && blank(r.compression) && blank(r.rebound)) {
            // The two lists of comparison velocities correspond by position, so both must keep the
            // same order and length.
            r.velocity = limitText(toDefaults[std::size_t(at - fromDefaults.begin())]);
            continue;
        }
        // Display velocities are multiplied by their unit factor and forces divided by theirs, as
        // in checkWheelScale; hence the two ratios are turned opposite ways.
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
    // The request at i belongs to the corner at i of allCorners. A throw for one corner gives up
    // all four requests.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        requests[i] =
            finderRequest(items, hardware, units,
                          targetOfCar(car, allCorners[i], units, minVelocity, maxVelocity),
                          minVelocity, maxVelocity, top);
    }
    return requests;
}

}  // namespace kav
