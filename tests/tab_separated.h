#pragma once

// Tab-separated text read back as a spreadsheet would: rows of cells, numbers parsed exactly.

#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kav::test {

using Rows = std::vector<std::vector<std::string>>;

inline Rows tabRows(std::string_view text) {
    Rows rows;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::vector<std::string> cells;
        std::string_view line = text.substr(start, end - start);
        for (std::size_t from = 0;;) {
            const std::size_t tab = line.find('\t', from);
            cells.emplace_back(line.substr(from, tab - from));
            if (tab == std::string_view::npos) {
                break;
            }
            from = tab + 1;
        }
        rows.push_back(std::move(cells));
        start = end + 1;
    }
    return rows;
}

// The cell's whole text as a double; throws when it is anything else.
inline double cellNumber(const std::string& cell) {
    double value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (error != std::errc() || end != cell.data() + cell.size()) {
        throw std::invalid_argument("not a number: '" + cell + "'");
    }
    return value;
}

}  // namespace kav::test
