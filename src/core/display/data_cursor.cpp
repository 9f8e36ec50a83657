/*
 * Finds the sample a click means and writes the text shown for it. pickSample has distanceTo
 * measure each line in pixels around the click, so that two axes with different units weigh as
 * they look on the screen. Two distances are kept apart: the one to the drawn segments decides
 * which line is picked, the one to the samples decides which of its samples. cursorText works
 * separately, from values and axis labels alone.
 */
#include "core/display/data_cursor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/text/decimal_text.h"

namespace kav {

namespace {

struct ScreenPoint {
    double x = 0;
    double y = 0;
};

bool hasValue(const LineSamples& line, std::size_t i) {
    return std::isfinite(line.x[i]) && std::isfinite(line.y[i]);
}

// Sample i of `line` in pixels from the click.
ScreenPoint fromClick(const LineSamples& line, std::size_t i, const ClickOnAxes& click) {
    return {(line.x[i] - click.x) * std::abs(click.pixelsPerX),
            (line.y[i] - click.y) * std::abs(click.pixelsPerY)};
}

// The distance in pixels from the click (the origin) to the segment from a to b.
double segmentDistance(ScreenPoint a, ScreenPoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // Where the click projects between a and b, held to the ends; coinciding points would divide
    // by zero and take a. From (-3, 4) to (3, 4), t is 18 / 36 = 0.5 and the distance 4.
    const double t = length2 > 0 ? std::clamp(-(a.x * dx + a.y * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(a.x + t * dx, a.y + t * dy);
}

// How near the line passes to the click, and its sample nearest the click.
struct LineDistance {
    // Stays infinite for a line without a single usable sample, which no finite reach accepts.
    double line = std::numeric_limits<double>::infinity();
    double sample = std::numeric_limits<double>::infinity();
    std::size_t nearest = 0;
};

LineDistance distanceTo(const LineSamples& line, const ClickOnAxes& click) {
    LineDistance d;
    const std::size_t n = std::min(line.x.size(), line.y.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!hasValue(line, i)) {
            continue;
        }
        const ScreenPoint p = fromClick(line, i, click);
        const double toSample = std::hypot(p.x, p.y);
        if (toSample < d.sample) {
            d.sample = toSample;
            d.nearest = i;
        }
        // A sample at the end or before a gap starts no segment and counts as a point, so a lone
        // sample can still be clicked.
        const bool segment = i + 1 < n && hasValue(line, i + 1);
        const double toLine =
            segment ? segmentDistance(p, fromClick(line, i + 1, click)) : toSample;
        d.line = std::min(d.line, toLine);
    }
    return d;
}

}  // namespace

std::optional<PickedSample> pickSample(const std::vector<LineSamples>& lines,
                                       const ClickOnAxes& click, double reachPixels) {
    std::optional<PickedSample> picked;
    double best = reachPixels;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const LineDistance d = distanceTo(lines[k], click);
        // Equality also admits a click at exactly the reach.
        if (d.line <= best) {
            best = d.line;
            picked = PickedSample{k, d.nearest};
        }
    }
    return picked;
}

std::string cursorValueText(double value, std::string_view axisLabel) {
    std::string_view unit = axisLabel;
    const std::size_t open = axisLabel.rfind('(');
    const std::size_t close = axisLabel.rfind(')');
    // The last brackets count: "Force (peak) (N)" gives N. Empty brackets leave the value without
    // a unit.
    if (open != std::string_view::npos && close != std::string_view::npos && open < close) {
        unit = axisLabel.substr(open + 1, close - open - 1);
    }
    std::string text = decimalText(value, 4);
    if (!unit.empty()) {
        text += ' ';
        text += unit;
    }
    return text;
}

std::string cursorText(double x, double y, std::string_view xLabel, std::string_view yLabel,
                       std::string_view lineName) {
    std::string text;
    if (!lineName.empty()) {
        text = std::string(lineName) + "\n";
    }
    return text + cursorValueText(x, xLabel) + "\n" + cursorValueText(y, yLabel);
}

}  // namespace kav
