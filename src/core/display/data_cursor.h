#pragma once

// The data cursor of the plots: which sample of which drawn line a click picks, and the text
// that names it.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

// A line as drawn: its samples in stored order, in data units.
struct LineSamples {
    std::span<const double> x;
    std::span<const double> y;
};

// Where a click landed, in data units, and how large a data unit is on the screen along each
// axis, in pixels (the sign of an axis drawn reversed does not matter).
struct ClickOnAxes {
    double x = 0;
    double y = 0;
    double pixelsPerX = 1;
    double pixelsPerY = 1;
};

struct PickedSample {
    std::size_t line = 0;
    std::size_t sample = 0;
};

// A click is on a line when the line, as drawn from sample to sample, passes within
// `reachPixels` of it on the screen. Of the lines it is on, the one passing nearest wins (on a
// tie the one drawn later, which lies on top); of that line the sample nearest the click is
// picked. A sample without a value (NaN) is a gap that no segment crosses. Nothing is picked
// when the click is on empty space.
std::optional<PickedSample> pickSample(const std::vector<LineSamples>& lines,
                                       const ClickOnAxes& click, double reachPixels);

// One line of the cursor's text: the value to four significant digits and the unit that its
// axis is labelled in: 2.54 on "Velocity (inches/s)" is "2.54 inches/s". An axis label
// without a unit in brackets follows the value whole: 57.3 on "% Front" is "57.3 % Front".
std::string cursorValueText(double value, std::string_view axisLabel);

// The whole cursor text: the line's name when it has one (as copied curve data name it, see
// core/text/line_names.h), then the sample's velocity and force (or whatever the axes show)
// in the axes' units, one per line.
std::string cursorText(double x, double y, std::string_view xLabel, std::string_view yLabel,
                       std::string_view lineName);

}  // namespace kav
