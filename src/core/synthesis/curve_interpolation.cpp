#include "core/synthesis/curve_interpolation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>

#include "core/error.h"
#include "core/synthesis/spline.h"

namespace kav {

namespace {

// The bleed ramp replaces the first 100 grid points, ending at the 100th (99 N).
constexpr std::size_t rampPoints = 100;

// Grids are counted in points of 1 N; a damper force beyond this is a fault in the data,
// not a curve to allocate memory for.
constexpr double largestGridForce = 1.0e7;

// What each interpolation is, for its error message.
constexpr const char* forceOverVelocity =
    "measured curve cannot be interpolated as force over velocity (velocities as abscissae)";
constexpr const char* velocityOverForce =
    "measured curve cannot be interpolated as velocity over force (forces as abscissae)";
constexpr const char* bleedForceOverVelocity =
    "measured bleed curve cannot be interpolated as force over velocity (velocities as "
    "abscissae)";
constexpr const char* bleedVelocityOverForce =
    "resampled bleed curve cannot be interpolated as velocity over force (resampled forces as "
    "abscissae)";

// The shortest text that reads back to the same double, for messages.
std::string number(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// The velocity grid: the F + 1 values k * X / F, from 0 to the last measured velocity X in
// steps of X / F, F being the last grid force.
Vector velocityGrid(const Vector& xmeasured, const Vector& ystep) {
    const double last = xmeasured.back();
    const double points = ystep.back();
    Vector step(ystep.size());
    for (std::size_t k = 0; k < step.size(); ++k) {
        step[k] = points == 0.0 ? 0.0 : static_cast<double>(k) * last / points;
    }
    return step;
}

// A spline through measured points at the points `xs`; its failure names what was being
// interpolated.
Vector splineValues(const Vector& x, const Vector& y, const Vector& xs, const char* what) {
    try {
        return Spline::values(x, y, xs);
    } catch (const Error& e) {
        throw Error(std::string("The ") + what + ". " + e.what());
    }
}

// The checks of such a spline alone.
void checkSpline(const Vector& x, const Vector& y, const char* what) {
    try {
        Spline::check(x, y);
    } catch (const Error& e) {
        throw Error(std::string("The ") + what + ". " + e.what());
    }
}

void checkMeasured(const Vector& xmeasured, const Vector& ymeasured) {
    if (xmeasured.empty()) {
        throw Error("The measured curve has no points.");
    }
    if (xmeasured.size() != ymeasured.size()) {
        throw Error("The measured curve has " + std::to_string(xmeasured.size()) +
                    " velocities but " + std::to_string(ymeasured.size()) + " forces.");
    }
}

}  // namespace

Vector forceGrid(double lastForce) {
    if (!std::isfinite(lastForce) || lastForce > largestGridForce) {
        throw Error("The force grid cannot run up to " + number(lastForce) +
                    " N: the largest force of a curve must be a finite number of at most "
                    "10000000 N.");
    }
    if (lastForce < 0.0) {
        return {};
    }
    const auto count = static_cast<std::size_t>(std::floor(lastForce)) + 1;
    Vector grid(count);
    for (std::size_t i = 0; i < count; ++i) {
        grid[i] = static_cast<double>(i);
    }
    return grid;
}

CurveResampling curve(const Vector& xmeasured, const Vector& ymeasured, const Vector& ystep) {
    checkMeasured(xmeasured, ymeasured);
    if (ystep.empty()) {
        return {};
    }
    CurveResampling out;
    out.step = velocityGrid(xmeasured, ystep);
    out.yspline = splineValues(xmeasured, ymeasured, out.step, forceOverVelocity);
    out.xspline = splineValues(ymeasured, xmeasured, ystep, velocityOverForce);
    return out;
}

Vector curveVelocity(const Vector& xmeasured, const Vector& ymeasured, const Vector& ystep) {
    checkMeasured(xmeasured, ymeasured);
    if (ystep.empty()) {
        return {};
    }
    checkSpline(xmeasured, ymeasured, forceOverVelocity);
    return splineValues(ymeasured, xmeasured, ystep, velocityOverForce);
}

BleedResampling bleed(const Vector& xmeasured, const Vector& ymeasured, const Vector& ystep) {
    checkMeasured(xmeasured, ymeasured);
    if (ystep.size() < rampPoints) {
        throw Error("The force grid has " + std::to_string(ystep.size()) +
                    " points; the bleed ramp needs at least " + std::to_string(rampPoints) +
                    ", so the curve's largest force must be at least " +
                    std::to_string(rampPoints - 1) + " N.");
    }
    const Vector step = velocityGrid(xmeasured, ystep);
    BleedResampling out;
    out.yspline = splineValues(xmeasured, ymeasured, step, bleedForceOverVelocity);
    out.xspline = splineValues(out.yspline, step, ystep, bleedVelocityOverForce);
    // Low-force ramp: point k (1-based) of the first 100 becomes (k - 1) * V / 100, V the
    // spline velocity at point 100, so point 100 itself ends at 0.99 V.
    const double v = out.xspline[rampPoints - 1];
    for (std::size_t k = 0; k < rampPoints; ++k) {
        out.xspline[k] = static_cast<double>(k) * v / static_cast<double>(rampPoints);
    }
    return out;
}

Vector correction(Vector var) {
    const std::size_t first = 99;  // the search starts at the 100th element
    if (var.size() <= first) {
        return var;
    }
    // The first (lowest) position of the smallest value from the 100th element on.
    const auto smallest = std::min_element(var.begin() + first, var.end());
    const auto minimum = static_cast<std::size_t>(smallest - var.begin());
    if (minimum + 1 == var.size()) {
        throw Error("The start of the curve cannot be smoothed: from the 100th point on its " +
                    std::string("velocity is smallest at the last point (point ") +
                    std::to_string(var.size()) +
                    "), and the ramp must end one point beyond the smallest velocity.");
    }
    // The ramp ends one element beyond the minimum; `index` counts from 1.
    const std::size_t index = minimum + 2;
    const double v = var[index - 1];
    for (std::size_t i = 0; i < index; ++i) {
        var[i] = static_cast<double>(i) * v / static_cast<double>(index);
    }
    return var;
}

}  // namespace kav
