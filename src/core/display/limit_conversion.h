#pragma once

// The four axis limits typed in the main window, converted when the unit system changes.

#include <string>

namespace kav {

// Velocity limits (xmin, xmax) and force limits (ymin, ymax) of the plots.
struct AxisLimits {
    double xmin = 0.0;
    double xmax = 0.0;
    double ymin = 0.0;
    double ymax = 0.0;
};

// The limits as the four edit fields show them.
struct AxisLimitTexts {
    std::string xmin;
    std::string xmax;
    std::string ymin;
    std::string ymax;
};

// inches/s to m/s: times 25.4, then divided by 1000. Not rounded.
double velocityLimitToSi(double inchesPerSecond);
// m/s to inches/s: times 1000, then divided by 25.4. Not rounded.
double velocityLimitToUs(double metresPerSecond);
// lbs to N: times 4.45374, rounded to a whole number, halves away from zero.
double forceLimitToSi(double lbs);
// N to lbs: divided by 4.45374, rounded to a whole number, halves away from zero.
double forceLimitToUs(double newtons);

// All four limits, US to SI and SI to US.
AxisLimits limitsToSi(const AxisLimits& us);
AxisLimits limitsToUs(const AxisLimits& si);

// The text of one limit field: 15 significant digits, fixed notation, no trailing zeros
// (0.254, 12.7, 2227, -500). Fifteen digits are more than any typed limit has and few enough
// to drop the last-bit noise of the velocity conversion (3 inches/s shows as 0.0762 m/s, not
// 0.07619999999999999).
std::string limitText(double value);
AxisLimitTexts limitTexts(const AxisLimits& limits);

}  // namespace kav
