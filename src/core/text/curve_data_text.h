#pragma once

// The curves of one set of axes as tab-separated text, for pasting into a spreadsheet: every
// curve takes two columns side by side, its horizontal and its vertical values.
//
//   row 1: each curve's name over both of its columns
//   row 2: the axes' labels, which carry the units ("Velocity (inches/s)", "Force (lbs)")
//   then:  one sample per row; a curve with fewer samples than the longest leaves its two
//          cells empty below its last sample.
//
// Every number is written in the shortest form that reads back to the same double, so the
// text holds exactly the drawn values.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

struct NamedCurve {
    std::string name;  // empty for a line without a name
    std::span<const double> x;
    std::span<const double> y;
};

// A curve without a name is called "Line <n>" by its place in `curves`, from 1. Tabs and line
// breaks inside names and labels become spaces so that every row keeps its columns.
std::string curveDataText(const std::vector<NamedCurve>& curves, std::string_view xLabel,
                          std::string_view yLabel);

}  // namespace kav
