#pragma once

// The names of the lines drawn in the plots. Copied curve data head each line's two columns
// with its name, and the data cursor names the line it marks in the same words, so that a
// value read on the screen is found again in a spreadsheet. A name says which curve and which
// branch; the axes' labels add the quantity and its unit.

#include <optional>
#include <string>
#include <string_view>

namespace kav {

enum class Branch { Compression, Rebound };

// "Compression" or "Rebound".
std::string_view branchName(Branch branch);

// The number that a stored curve's first label line starts with ("3  Comp:  ..." is 3); none
// when it starts with no number.
std::optional<int> curveNumberOf(std::string_view firstLabelLine);

// One branch of a stored curve, from the curve's first label line (as the legend shows it,
// "3  Comp:  C2-S1  LSC30 - HSC19  /   Reb:  R4-S3  LSR39 - HSR4"): the curve's number, the
// branch and that branch's setting, "Curve 3 Compression: C2-S1 LSC30 - HSC19". Without a
// number or a setting in the label the name has none either ("Curve Rebound").
std::string storedCurveLineName(std::string_view firstLabelLine, Branch branch);

// One curve of an adjuster scan: the adjuster and its click, "LSC 12".
std::string scanLineName(std::string_view adjuster, int click);

// One branch of another line: `what` and the branch, "Imported curve Rebound".
std::string branchLineName(std::string_view what, Branch branch);

}  // namespace kav
