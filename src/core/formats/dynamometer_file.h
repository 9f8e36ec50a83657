#pragma once

// The text export of a Roehrig damper dynamometer: any header, then a table of four columns
// that starts at the first "0, 0, 0, 0" in the file (normally the first, all-zero data row):
// compression velocity (negative), compression force, rebound velocity, rebound force. The
// velocities are in inches/s when the file was exported in US units and in mm/s in SI; the
// forces in lbs or N. Further columns are ignored.

#include <filesystem>
#include <string_view>

#include "core/numeric.h"

namespace kav {

// The measured compression and rebound curves of one export, as the plot draws them: both
// strokes at positive velocities, in the display units (inches/s or m/s, lbs or N). Damper
// values as measured: no motion ratio, resampling or correction.
struct DynamometerCurves {
    Vector Cvel;
    Vector Cforce;
    Vector Rvel;
    Vector Rforce;
};

// The curves of an export held in `text`. `siUnits`: the file is in mm/s and N, and the
// velocities are divided by 1000 to m/s. Throws kav::Error naming `source` when the text holds
// no "0, 0, 0, 0", when the text from there to the end is not a table of numbers (with the
// line number counted in the whole file), or when the table has fewer than four columns.
DynamometerCurves parseDynamometerExport(std::string_view text, bool siUnits,
                                         std::string_view source);

// parseDynamometerExport of the file at `path`, read whole as bytes.
DynamometerCurves readDynamometerFile(const std::filesystem::path& path, bool siUnits);

}  // namespace kav
