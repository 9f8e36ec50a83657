/*
 * Converts the axis limits between US and SI units and formats them for their fields. Velocities
 * stay unrounded while forces become whole numbers, so switching units back and forth can change a
 * force limit but moves a velocity by floating-point noise at most.
 */
#include "core/display/limit_conversion.h"

#include <cmath>

#include "core/text/decimal_text.h"

namespace kav {

namespace {

// The pound-force of the program, N per lbs.
constexpr double kNewtonsPerPound = 4.45374;

// Whole number, halves away from zero; adding 0 turns a rounded -0 into 0.
double wholeNumber(double value) {
    return std::round(value) + 0.0;
}

}  // namespace

double velocityLimitToSi(double inchesPerSecond) {
    return inchesPerSecond * 25.4 / 1000;
}

double velocityLimitToUs(double metresPerSecond) {
    return metresPerSecond * 1000 / 25.4;
}

double forceLimitToSi(double lbs) {
    // 500 lbs gives 2226.87, returned as 2227, and forceLimitToUs brings back 500; but 1 N becomes
    // 0 lbs and then stays 0.
    return wholeNumber(lbs * kNewtonsPerPound);
}

double forceLimitToUs(double newtons) {
    return wholeNumber(newtons / kNewtonsPerPound);
}

AxisLimits limitsToSi(const AxisLimits& us) {
    return {velocityLimitToSi(us.xmin), velocityLimitToSi(us.xmax), forceLimitToSi(us.ymin),
            forceLimitToSi(us.ymax)};
}

AxisLimits limitsToUs(const AxisLimits& si) {
    return {velocityLimitToUs(si.xmin), velocityLimitToUs(si.xmax), forceLimitToUs(si.ymin),
            forceLimitToUs(si.ymax)};
}

std::string limitText(double value) {
    return decimalText(value, 15);
}

AxisLimitTexts limitTexts(const AxisLimits& limits) {
    return {limitText(limits.xmin), limitText(limits.xmax), limitText(limits.ymin),
            limitText(limits.ymax)};
}

}  // namespace kav
