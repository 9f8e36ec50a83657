#include "core/analysis/linear_line.h"

#include <cmath>

#include "core/error.h"
#include "core/text/decimal_text.h"

namespace kav {

namespace {

struct LineUnits {
    const char* slopeUnit;
    const char* smallest;  // the smallest slope whose label index rounds to 1
};

constexpr LineUnits kSi{"N/(m/s)", "4"};
constexpr LineUnits kUs{"lbs/(inch/s)", "0.1"};

// The typed text in double quotes. Appended piece by piece: GCC 12 warns falsely (-Wrestrict)
// on a literal + std::string concatenation here.
std::string quote(std::string_view text) {
    std::string quoted(1, '"');
    quoted.append(text);
    quoted.push_back('"');
    return quoted;
}

double slopeValue(std::string_view text, const LineUnits& u) {
    const std::string quoted = quote(text);
    const std::optional<double> slope = parseNumber(text);
    if (!slope) {
        throw Error("The slope " + quoted + " is not a number. Type the slope of the linear " +
                    "damper in " + u.slopeUnit + ", for example 25.");
    }
    if (*slope <= 0.0) {
        throw Error("The slope " + quoted + " cannot be drawn: the slope of a linear damper " +
                    "must be greater than 0 " + u.slopeUnit + ".");
    }
    return *slope;
}

}  // namespace

LinearLine linearLine(std::string_view slopeText, bool siUnits) {
    const LineUnits& u = siUnits ? kSi : kUs;
    const double slope = slopeValue(slopeText, u);
    const std::string quoted = quote(slopeText);
    const double label = siUnits ? std::round(slope / 8) : std::round(slope * 5);
    if (label < 1.0) {
        throw Error("The slope " + quoted + " is too small to label: the smallest slope that " +
                    "can be drawn is " + u.smallest + " " + u.slopeUnit + ".");
    }
    const double lastForce = std::floor(siUnits ? slope : 20 * slope);
    if (lastForce + 1 > static_cast<double>(kMaxLinearLinePoints)) {
        throw Error("The slope " + quoted + " is too large to draw: the line would have " +
                    decimalText(lastForce + 1, 15) + " points, at most " +
                    std::to_string(kMaxLinearLinePoints) + " can be drawn.");
    }
    LinearLine line;
    const auto points = static_cast<std::size_t>(lastForce) + 1;
    line.vel.resize(points);
    line.force.resize(points);
    for (std::size_t i = 0; i < points; ++i) {
        // Each velocity is its force divided by the slope, not a sum of steps, so the points
        // lie exactly where force / slope puts them: (1, 25) for slope 25, not 0.99999...
        line.force[i] = static_cast<double>(i);
        line.vel[i] = line.force[i] / slope;
    }
    line.labelIndex = static_cast<std::size_t>(label);
    line.labelVelocity = line.vel[line.labelIndex - 1];
    line.labelForce = line.force[line.labelIndex - 1];
    line.slopeID = std::string(slopeText);
    return line;
}

}  // namespace kav
