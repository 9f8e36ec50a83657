/*
 * Turns text into a rectangular table of doubles, one line at a time: nextLine cuts off a line,
 * readRow splits it into words, and readNumber checks the notation of a word before converting it.
 * parseTextTable gathers the rows and stops at the first problem, which the helpers hand back as a
 * value rather than throw. readTextTable turns such a problem into a thrown Error, and
 * readImportTable also demands a number of columns. decimalCommaWarning stands apart: it scans the
 * text by itself and has no effect on how the numbers are read.
 */
#include "core/formats/text_table.h"

#include <cctype>
#include <utility>
#include <variant>

#include "core/error.h"
#include "core/file_bytes.h"

namespace kav {

namespace {

// A carriage return does not count as blank: readRow has to see a stray one to refuse it.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string quoted(std::string_view text) {
    std::string out(1, '\'');
    out += quoteExcerpt(text);
    out += '\'';
    return out;
}

std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// isdigit is undefined for negative values other than EOF, and a plain char may be negative for
// bytes above 127, hence the cast.
bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Decimal notation: [sign] digits [. [digits]] | [sign] . digits, then [e|E [sign] digits].
bool isDecimalNotation(std::string_view t) {
    std::size_t i = 0;
    // Moves i past a run of digits and returns how many there were; zero is a valid answer that
    // each use below judges for itself.
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < t.size() && isDigit(t[i])) {
            ++i;
        }
        return i - start;
    };
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        ++i;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass with one digit
    // each, while ".", "+" and "inf" have none and fail.
    std::size_t mantissa = digits();
    if (i < t.size() && t[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            ++i;
        }
        // An exponent letter commits the text to an exponent: "1e" and "1e+" are refused.
        if (digits() == 0) {
            return false;
        }
    }
    // Anything left over spoils the number: "0x10" stops at the x, with i at 1 of 4.
    return i == t.size();
}

// One number of a row, or what is wrong with the text found in its place.
std::variant<double, std::string> readNumber(std::string_view token) {
    if (!isDecimalNotation(token)) {
        return quoted(token) + " is not a number";
    }
    // The notation has already passed, so a missing value here is put down to range, as with
    // 1e400.
    const std::optional<double> value = parseNumber(token);
    if (!value) {
        return quoted(token) + " is beyond the range of numbers a double holds";
    }
    return *value;
}

// The numbers of one line (without its line end), or what is wrong with it. An empty result
// is a line with nothing but blanks.
std::variant<Vector, std::string> readRow(std::string_view line) {
    Vector values;
    // Set by a comma and cleared by the number after it. In "1, 2,,3" the number 2 clears the
    // first comma, but the third comma finds the flag still set by the second and the row is
    // refused.
    bool afterComma = false;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i])) {
            ++i;
        }
        if (i == line.size()) {
            break;
        }
        const char c = line[i];
        // nextLine has already dropped one carriage return at the end of the line, so one met here
        // stands inside the line or is a second one before the line feed.
        if (c == '\r') {
            return std::string(
                "a carriage return that does not end the line (lines end with "
                "a line feed or a carriage return and a line feed)");
        }
        if (c == ',') {
            if (values.empty()) {
                return std::string("a comma before the first number: a value is missing");
            }
            if (afterComma) {
                return std::string("two commas with no number between them: a value is missing");
            }
            afterComma = true;
            ++i;
            continue;
        }
        std::size_t end = i;
        // The character at i is no blank, comma or carriage return, so the word is never empty and
        // the outer loop always moves on. Stopping at a carriage return lets the next pass name
        // it, instead of quoting it as part of a bad number.
        while (end < line.size() && !isBlank(line[end]) && line[end] != ',' && line[end] != '\r') {
            ++end;
        }
        auto number = readNumber(line.substr(i, end - i));
        if (auto* problem = std::get_if<std::string>(&number)) {
            return std::move(*problem);
        }
        values.push_back(std::get<double>(number));
        afterComma = false;
        i = end;
    }
    // A row such as "1,2," leaves the loop with the flag still set. A blank line never sets it and
    // returns an empty row.
    if (afterComma) {
        return std::string("the row ends with a comma: a value is missing");
    }
    return values;
}

// The line starting at `start`, without its line end, and where the next line starts.
std::pair<std::string_view, std::size_t> nextLine(std::string_view text, std::size_t start) {
    // For "1 2\r\n3" from 0 the line feed is at 4, so the line is "1 2" and the next one starts at
    // 5. Without a further line feed the next start is text.size(), which ends the callers' loops.
    // The line is a view into `text`, not a copy.
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return {line, lf == std::string_view::npos ? text.size() : lf + 1};
}

TableProblem problemAt(std::size_t line, const std::string& what) {
    return {line, "line " + std::to_string(line) + ": " + what};
}

TableProblem countMismatch(std::size_t line, std::size_t found, std::size_t expected,
                           std::size_t rowsAbove) {
    return {line, "line " + std::to_string(line) + " has " + count(found, "number", "numbers") +
                      (rowsAbove == 1 ? ", the row above has " : ", the rows above have ") +
                      std::to_string(expected)};
}

}  // namespace

// at() indexes without a check, so the size is settled here once. The message counts values_
// because rowMajor has been moved from.
TextTable::TextTable(std::size_t rows, std::size_t cols, std::vector<double> rowMajor)
    : rows_(rows), cols_(cols), values_(std::move(rowMajor)) {
    if (values_.size() != rows_ * cols_) {
        throw Error("A table of " + std::to_string(rows_) + " x " + std::to_string(cols_) +
                    " needs " + std::to_string(rows_ * cols_) + " numbers, not " +
                    std::to_string(values_.size()) + ".");
    }
}

// `col` is not checked: it must be below cols().
Vector TextTable::column(std::size_t col) const {
    Vector out(rows_);
    for (std::size_t r = 0; r < rows_; ++r) {
        out[r] = at(r, col);
    }
    return out;
}

TableParse parseTextTable(std::string_view text, std::size_t firstLine) {
    std::vector<double> values;
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::size_t lineNumber = firstLine;
    // The line number advances in the loop header, so skipped blank lines count too and messages
    // keep to the file's numbering.
    for (std::size_t start = 0; start < text.size(); ++lineNumber) {
        const auto [line, next] = nextLine(text, start);
        start = next;
        auto row = readRow(line);
        if (auto* what = std::get_if<std::string>(&row)) {
            return {{}, problemAt(lineNumber, *what)};
        }
        const Vector& numbers = std::get<Vector>(row);
        if (numbers.empty()) {
            continue;
        }
        // The first row with numbers sets the width; until then cols is 0 and there is nothing to
        // compare with.
        if (rows > 0 && numbers.size() != cols) {
            return {{}, countMismatch(lineNumber, numbers.size(), cols, rows)};
        }
        cols = numbers.size();
        values.insert(values.end(), numbers.begin(), numbers.end());
        ++rows;
    }
    if (rows == 0) {
        return {{}, TableProblem{firstLine, "no numbers at all (the text is empty or blank)"}};
    }
    return {TextTable(rows, cols, std::move(values)), std::nullopt};
}

TextTable readTextTable(std::string_view text, std::string_view source) {
    TableParse parsed = parseTextTable(text);
    if (!parsed.ok()) {
        throw Error(std::string(source) + " is not a table of numbers: " + parsed.problem->message +
                    ".");
    }
    // The table is a member of a local variable, which a plain return would copy.
    return std::move(parsed.table);
}

void requireColumns(const TextTable& table, std::size_t minimum, std::string_view source,
                    std::string_view meaning) {
    if (table.cols() < minimum) {
        throw Error(std::string(source) + " has " + count(table.cols(), "column", "columns") +
                    " of numbers; at least " + std::to_string(minimum) +
                    " are needed: " + std::string(meaning) + ".");
    }
}

namespace {

// A sign, digits, one comma and digits: "0,250", "-8,78597".
bool isDecimalCommaNumber(std::string_view t) {
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        t.remove_prefix(1);
    }
    const std::size_t comma = t.find(',');
    // The sign is gone by now, so "-,5" fails for want of a digit before the comma, and "5," for
    // want of one after it.
    if (comma == std::string_view::npos || comma == 0 || comma + 1 == t.size()) {
        return false;
    }
    // find gave only the first comma; a second one, as in "1,2,3", is not a digit and fails here.
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (i != comma && !isDigit(t[i])) {
            return false;
        }
    }
    return true;
}

// Whether every blank-separated word of the line is a decimal-comma number; the first word.
std::optional<std::string_view> decimalCommaRow(std::string_view line) {
    std::optional<std::string_view> first;
    for (std::size_t i = 0; i < line.size();) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !isBlank(line[end])) {
            ++end;
        }
        const std::string_view word = line.substr(i, end - i);
        if (!isDecimalCommaNumber(word)) {
            return std::nullopt;
        }
        // An earlier word is kept, so "0,250 34,42799" returns "0,250".
        first = first.value_or(word);
        i = end;
    }
    return first;
}

}  // namespace

std::optional<std::string> decimalCommaWarning(std::string_view text, std::string_view source) {
    std::optional<std::string_view> example;
    for (std::size_t start = 0; start < text.size();) {
        const auto [line, next] = nextLine(text, start);
        start = next;
        // Blank lines are passed over first because decimalCommaRow has no value for them either,
        // which would look like a row of another form.
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            continue;
        }
        const std::optional<std::string_view> first = decimalCommaRow(line);
        // One row that does not fit withdraws the warning, however many before it did.
        if (!first) {
            return std::nullopt;
        }
        example = example.value_or(*first);
    }
    if (!example) {
        return std::nullopt;
    }
    // The comma is certain to be found, since isDecimalCommaNumber accepted this word. "0,250" is
    // split into 0 and 250, and the advice joins them as 0.250; a sign stays with the first part.
    const std::size_t comma = example->find(',');
    const std::string whole(*example);
    return std::string(source) +
           " looks written with decimal commas: every row holds numbers such as " + "'" +
           quoteExcerpt(whole) + "'. A comma separates numbers in a table, so " + whole +
           " was read as the two numbers " + whole.substr(0, comma) + " and " +
           whole.substr(comma + 1) +
           ", and the columns are not the velocity and forces meant. Write the numbers with "
           "decimal points (" +
           whole.substr(0, comma) + "." + whole.substr(comma + 1) + ") and import the file again.";
}

TextTable readImportTable(std::string_view text, std::string_view source) {
    TextTable table = readTextTable(text, source);
    requireColumns(table, 3, source, "velocity, compression force, rebound force");
    return table;
}

}  // namespace kav
