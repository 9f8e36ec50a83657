#pragma once

// The export of a stored curve to "export.txt": one block of 24 lines per export, lines ended
// by a single line feed:
//   (empty)
//   three blanks, the curve's first label line
//   three blanks, the curve's second label line
//   (empty)
//   20 rows "velocity<TAB>compression force<TAB>rebound force", velocity with 3 decimals and
//   forces with 5, at the 20 sampling velocities of the unit system in force.

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/synthesis/curve_record.h"

namespace kav {

// The 20 wheel velocities at which a curve is exported: inches/s in US units, m/s in SI.
const std::array<double, 20>& exportVelocities(bool siUnits);

// The whole block for record `record`, curve number `curveNumber` of the overlay list, in the
// unit system in force (`siUnits`). The wheel curve is recomputed from the record's raw fields
// with that system's factors; each row takes, for compression and rebound, the force of the
// first stored sample whose velocity is strictly above the sampling velocity (no
// interpolation). Throws kav::Error, naming the curve and the branch, when a branch never
// exceeds one of the sampling velocities. Numbers are written with a decimal point whatever
// the process locale.
std::string exportBlock(const CurveRecord& record, std::size_t curveNumber, bool siUnits);

// Appends `block` to the export file at `exportFile` with one write. The file must exist: it
// is never created. Throws kav::Error with the full path and the system's reason when it is
// missing or cannot be written; a failed write leaves the file as it was.
void appendExportBlock(const std::filesystem::path& exportFile, std::string_view block);

// Exports curve `curveNumber` of the overlay list: the whole block is computed first, then
// appended with appendExportBlock, so a refused curve leaves the file untouched.
void exportCurveToFile(const std::filesystem::path& exportFile, const CurveRecord& record,
                       std::size_t curveNumber, bool siUnits);

// The number of a stored curve typed in a field ("plotindex" for export, "curveselect" for
// update): a whole number from 1 to `storedCurves`. `purpose` completes "the curve to ...",
// e.g. "export" or "update". Throws kav::Error otherwise, e.g. "Curve 3 is not stored: 2
// curves are plotted." or "'1.5' is not a curve number: ...".
std::size_t chosenCurveNumber(std::string_view text, std::size_t storedCurves,
                              std::string_view purpose);

}  // namespace kav
