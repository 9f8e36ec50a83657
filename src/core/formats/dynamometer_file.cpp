/*
 * Turns the text of a dynamometer export into four curves: compression velocity and force, then
 * rebound velocity and force. It skips everything before the first data row, parses the rest as a
 * table of numbers and requires the columns before taking them apart. Forces pass through
 * unchanged, while velocities get their sign and, in SI, their scale.
 */
#include "core/formats/dynamometer_file.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/error.h"
#include "core/file_bytes.h"
#include "core/formats/text_table.h"
#include "core/message_text.h"

namespace kav {

namespace {

// The first data row of every export: the damper at rest.
constexpr std::string_view tableStart = "0, 0, 0, 0";

std::size_t lineOf(std::string_view text, std::size_t offset) {
    return 1 + static_cast<std::size_t>(std::count(
                   text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Velocities as the plot takes them: `sign` * column, and mm/s to m/s in SI.
Vector velocities(const TextTable& table, std::size_t col, double sign, bool siUnits) {
    Vector v = table.column(col);
    for (double& x : v) {
        // With sign -1 and SI units, 127 mm/s becomes -0.127 m/s.
        x = sign * x;
        if (siUnits) {
            x = x / 1000.0;
        }
    }
    return v;
}

}  // namespace

DynamometerCurves parseDynamometerExport(std::string_view text, bool siUnits,
                                         std::string_view source) {
    const std::string name(source);
    const std::size_t start = text.find(tableStart);
    if (start == std::string_view::npos) {
        throw Error(name + " holds no dynamometer data: the first data row \"0, 0, 0, 0\" " +
                    "that starts the table of a Roehrig export is not in it.");
    }
    const std::size_t firstLine = lineOf(text, start);
    TableParse parsed = parseTextTable(text.substr(start), firstLine);
    if (!parsed.ok()) {
        throw Error(name + ": the data table that starts with \"0, 0, 0, 0\" on line " +
                    std::to_string(firstLine) +
                    " is not a table of numbers: " + parsed.problem->message + ".");
    }
    requireColumns(parsed.table, 4, name + ": the data table",
                   "compression velocity, compression force, rebound velocity, rebound force");
    // Compression velocities are negated and rebound ones keep their sign, so the two strokes lie
    // on opposite sides of zero when the export holds both as positive speeds.
    return {
        velocities(parsed.table, 0, -1.0, siUnits),
        parsed.table.column(1),
        velocities(parsed.table, 2, 1.0, siUnits),
        parsed.table.column(3),
    };
}

DynamometerCurves readDynamometerFile(const std::filesystem::path& path, bool siUnits) {
    return parseDynamometerExport(readFileBytes(path), siUnits, shownPath(path));
}

}  // namespace kav
