#pragma once

// The force table: engineers compare dampers by their forces at a few velocities and by the
// change per click. For every stored curve it lists the compression and rebound force at the
// wheel at the comparison velocities of the unit system in force, read from the curve exactly
// as the comparison plot draws it, and the change in percent against a baseline curve.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis/car.h"
#include "core/analysis/comparison_velocities.h"
#include "core/synthesis/curve_record.h"
#include "core/unit_system.h"

namespace kav {

// Forces at the five comparison velocities, in display units. No value where the curve does
// not reach the velocity: the table never extrapolates.
using ForcesAtVelocities =
    std::array<std::optional<double>, comparisonVelocities(UnitSystem::SI).size()>;

struct ForceTableCurve {
    int number = 0;     // its place in the overlay list, from 1
    std::string label;  // its first label line
    ForcesAtVelocities compression;
    ForcesAtVelocities rebound;  // negative, as the plot draws them
    std::string secondLabel;     // its second label line: motion ratio, shafts and piston
    std::string userName;        // the engineer's name for it; empty: the label lines name it
    bool hidden = false;         // hidden from the plot: the table still lists it, marked
};

// What names a curve in the Label column: the engineer's name for it, else its two label
// lines joined by `lineBreak`, the second without its leading spaces; "(hidden) " before it
// while it is hidden from the plot.
std::string forceTableLabel(const ForceTableCurve& curve, std::string_view lineBreak);

struct ForceTable {
    UnitSystem system = UnitSystem::US;
    std::vector<ForceTableCurve> curves;
};

// The table of curves 1 to counter - 1 of `plotdata` (as many of them as are stored) at the
// wheel in the units of `system`, each force by `forceAtVelocity` on `wheelCurve(record,
// units)`: the numbers of the drawn curves. Every curve is listed shown, unnamed.
ForceTable forceTable(const std::vector<CurveRecord>& plotdata, int counter, UnitSystem system);

// The change from `baseline` to `value` in percent of the baseline: +10 for a rebound force of
// -110 against -100 (ten percent more damping). None when either is missing or the baseline is
// 0.
std::optional<double> percentChange(std::optional<double> value, std::optional<double> baseline);

// The table as texts, as the window, the clipboard and the CSV file show it. Columns: curve
// number, label, the five compression forces, the five rebound forces, then the changes of
// the compression and of the rebound forces against curve `baseline` (empty when no such
// curve is listed). A missing value is an empty text; forces and changes have one decimal,
// changes a sign.
struct ForceTableCells {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// `headerBreak` goes between the words of a column's title where a narrow column may break
// them ("Compression", "1 inches/s", "(lbs)"): a space for text files, a line break for the
// window. With a line break the label's two lines stay two lines; otherwise (text files, one
// line a row) four spaces join them, as the second line spaces its own items.
ForceTableCells forceTableCells(const ForceTable& table, int baseline,
                                std::string_view headerBreak = " ");

// What the numbers are: "Forces at the wheel in lbs at 1, 2, 3, 5 and 10 inches/s,
// interpolated linearly between samples; ..." with the baseline curve and what an empty cell
// means.
std::string forceTableNote(const ForceTable& table, int baseline);

// The note, the header and the rows, one line each ("\n" ends every line): tab-separated for
// the clipboard (tabs and line breaks inside a label become spaces), or CSV for a file (a
// field with a comma, a quote or a line break quoted, its quotes doubled).
std::string forceTableTabSeparated(const ForceTable& table, int baseline);
std::string forceTableCsv(const ForceTable& table, int baseline);

// The damping ratios of the table's forces on a corner of the car, at the same comparison
// velocities: |F| / (c_crit v) with the force and velocity taken to N and m/s. None where the
// force is none.
using RatiosAtVelocities = ForcesAtVelocities;

struct ForceTableRatios {
    int number = 0;
    RatiosAtVelocities compression;
    RatiosAtVelocities rebound;  // positive, as every damping ratio
};

std::vector<ForceTableRatios> forceTableRatios(const ForceTable& table, const CornerModel& corner);

// The ratios as texts, for the table's ratio view: columns curve number, label, the five
// compression ratios, the five rebound ratios ("Compression 1 inches/s (ratio LF)"), two
// decimals, a missing value empty.
ForceTableCells forceTableRatioCells(const ForceTable& table, const CornerModel& corner,
                                     Corner cornerShown, std::string_view headerBreak = " ");

}  // namespace kav
