#pragma once

// Tables of numbers in text files: the curve import and the data part of a dynamometer export.
//
// The notation, one rule for every table the program reads:
// - A number is written in decimal notation: an optional sign, digits with an optional decimal
//   point and fraction (".5" and "5." are numbers), and an optional exponent "e" or "E" with
//   optional sign and digits. Written forms of infinity or not-a-number ("inf", "nan"),
//   hexadecimal numbers and numbers beyond the range of a double (1e400, 1e-400) are refused.
// - Numbers in a row are separated by blanks, tabs or one comma (with blanks or tabs around
//   it as one likes). Two commas with no number between them, or a comma at the start or end
//   of a row, mark a missing value and are refused rather than silently closed up.
// - A row ends at a line feed or at a carriage return followed by a line feed (or by the end
//   of the text). A carriage return anywhere else is refused.
// - Lines that are empty or hold only blanks and tabs are skipped.
// - Every row has the same number of numbers. A text without any row is not a table.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/numeric.h"

namespace kav {

// A table of doubles, rows x cols, stored row by row.
class TextTable {
public:
    TextTable() = default;
    TextTable(std::size_t rows, std::size_t cols, std::vector<double> rowMajor);

    std::size_t rows() const { return rows_; }
    std::size_t cols() const { return cols_; }
    // Row and column counted from 0.
    double at(std::size_t row, std::size_t col) const { return values_[row * cols_ + col]; }
    // Column `col` (counted from 0) from the first row to the last.
    Vector column(std::size_t col) const;
    const std::vector<double>& values() const { return values_; }

private:
    std::size_t rows_ = 0;
    std::size_t cols_ = 0;
    std::vector<double> values_;
};

// Why a text is not a table: the 1-based line where the reading stopped and a sentence
// saying what was found there, e.g. "line 3: 'Velocity' is not a number".
struct TableProblem {
    std::size_t line = 0;
    std::string message;
};

// The outcome of reading a text as a table: the table, or the first problem found.
struct TableParse {
    TextTable table;
    std::optional<TableProblem> problem;

    bool ok() const { return !problem.has_value(); }
};

// Reads `text` as one table of numbers. Lines are numbered from `firstLine`, so that a table
// that starts inside a larger file is reported with the file's own line numbers.
TableParse parseTextTable(std::string_view text, std::size_t firstLine = 1);

// parseTextTable for callers that stop on a bad file: throws kav::Error
// "<source> is not a table of numbers: line 3: 'Velocity' is not a number."
TextTable readTextTable(std::string_view text, std::string_view source);

// Throws kav::Error naming `source` when the table has fewer than `minimum` columns;
// `meaning` lists what the columns hold, for the message.
void requireColumns(const TextTable& table, std::size_t minimum, std::string_view source,
                    std::string_view meaning);

// When every row of `text` looks like numbers written with decimal commas ("0,250<TAB>34,42799
// <TAB>-8,78597": each number a sign, digits, a comma and digits, with no blank at the comma),
// the warning to give once for the whole table, in plain text and naming `source`: such a
// table is still read by the rule above, a comma separating numbers, which is not what its
// writer meant. No value for any other text.
std::optional<std::string> decimalCommaWarning(std::string_view text, std::string_view source);

// The import table of a curve: at least three columns, velocity, compression force and
// rebound force (further columns are kept and ignored). Throws kav::Error naming `source`.
TextTable readImportTable(std::string_view text, std::string_view source);

}  // namespace kav
