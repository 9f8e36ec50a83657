/*
 * Builds the whole text in one string, row by row: names, labels, then samples. Each row goes
 * through the same helper, which places the tabs between curves and the line end, while a callback
 * supplies the two cells of one curve. With no curves the result is just two empty lines.
 */
#include "core/text/curve_data_text.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace kav {

namespace {

// A cell's text without the characters that would end a cell or a row.
std::string cellText(std::string_view text) {
    std::string out(text);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return out;
}

void appendNumber(std::string& out, double value) {
    // The shortest form of a double takes at most 24 characters, so 32 always suffice and the
    // error code needs no check.
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), written.ptr);
}

// One row of two cells per curve, the cells of a row separated by tabs.
template <typename CellsOf>
void appendRow(std::string& out, std::size_t curves, CellsOf cellsOf) {
    for (std::size_t i = 0; i < curves; ++i) {
        if (i > 0) {
            out += '\t';
        }
        cellsOf(i, out);
    }
    out += '\n';
}

}  // namespace

std::string curveDataText(const std::vector<NamedCurve>& curves, std::string_view xLabel,
                          std::string_view yLabel) {
    std::string out;
    appendRow(out, curves.size(), [&](std::size_t i, std::string& row) {
        const std::string name =
            curves[i].name.empty() ? "Line " + std::to_string(i + 1) : cellText(curves[i].name);
        row += name + '\t' + name;
    });
    appendRow(out, curves.size(), [&](std::size_t, std::string& row) {
        row += cellText(xLabel) + '\t' + cellText(yLabel);
    });
    std::size_t rows = 0;
    for (const NamedCurve& curve : curves) {
        // A sample needs both coordinates: curves with 5 x and 4 y values, and with 3 of each,
        // give 4 rows.
        rows = std::max(rows, std::min(curve.x.size(), curve.y.size()));
    }
    for (std::size_t r = 0; r < rows; ++r) {
        appendRow(out, curves.size(), [&](std::size_t i, std::string& row) {
            const NamedCurve& curve = curves[i];
            if (r < curve.x.size() && r < curve.y.size()) {
                appendNumber(row, curve.x[r]);
                row += '\t';
                appendNumber(row, curve.y[r]);
            } else {
                // The tab between the two empty cells keeps the curves to the right in their
                // columns.
                row += '\t';
            }
        });
    }
    return out;
}

}  // namespace kav
