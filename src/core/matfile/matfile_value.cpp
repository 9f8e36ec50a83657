/*
 * Converts text between UTF-8 and UTF-16 code units, and builds, checks and reads the values of
 * MAT-file arrays. The makers compare the number of values given with the dimensions, then keep
 * numbers, characters or child values in one flat list, column by column; the fields of a struct
 * array lie together element by element instead. The getters test the class first and throw an
 * Error carrying summary() when it does not fit, so callers need no test of their own. Text goes
 * in through codesFromUtf8 and comes out through utf8FromCodes.
 */
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/matfile/matfile.h"
#include "core/matfile/matfile_access.h"
#include "core/matfile/matfile_text.h"

namespace kav::mat {

namespace detail {

namespace {

// The length of a UTF-8 sequence from its lead byte, 0 when the byte cannot lead one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 0;
}

}  // namespace

// Decodes one sequence per pass and checks it as a whole before anything is stored. E2 82 AC, for
// example, gives 2, then 0x82, then 0x20AC, one code unit.
std::u16string codesFromUtf8(std::string_view utf8) {
    std::u16string codes;
    // Enough for any input: a rejected byte gives one unit, and a four-byte sequence gives only
    // two.
    codes.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = sequenceLength(lead);
        // A sequence cut off by the end of the text is refused here, so the loop below never reads
        // past it.
        bool valid = length > 0 && i + length <= utf8.size();
        // The shift leaves the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3, 0x07
        // for 4. For length 0 the result is meaningless, but `valid` is already false.
        char32_t code = length == 1 ? lead : (lead & (0x7F >> length));
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Surrogate codes are refused because they would look like halves of a pair in the UTF-16
        // result.
        valid = valid && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            // Only the lead byte is used up, so the bytes after it are tried afresh: E9 41 becomes
            // U+00E9 and then "A".
            codes.push_back(lead);
            ++i;
            continue;
        }
        if (code > 0xFFFF) {
            // U+1F600 becomes 0xF600 here; its upper ten bits give 0xD83D and its lower ten
            // 0xDE00.
            code -= 0x10000;
            codes.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            codes.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            codes.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return codes;
}

std::string utf8FromCodes(std::u16string_view codes) {
    std::string utf8;
    utf8.reserve(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        char32_t code = codes[i];
        const bool high = code >= 0xD800 && code <= 0xDBFF;
        if (high && i + 1 < codes.size() && codes[i + 1] >= 0xDC00 && codes[i + 1] <= 0xDFFF) {
            // The increment inside the expression consumes the low surrogate, so the loop does not
            // meet it again as a lone one.
            code = 0x10000 + ((code - 0xD800) << 10) + (codes[++i] - 0xDC00);
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            utf8.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            utf8.push_back(static_cast<char>(0xE0 | (code >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xF0 | (code >> 18)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return utf8;
}

}  // namespace detail

namespace {

// An empty list gives 1, and a single zero dimension gives 0.
std::size_t product(const std::vector<std::size_t>& dims) {
    std::size_t n = 1;
    for (std::size_t d : dims) {
        n *= d;
    }
    return n;
}

std::string dimsText(const std::vector<std::size_t>& dims) {
    std::string text;
    for (std::size_t i = 0; i < dims.size(); ++i) {
        if (i > 0) {
            text.push_back('x');
        }
        text.append(std::to_string(dims[i]));
    }
    return text;
}

// Works by exclusion: Logical counts as numeric, and so would a class newly added to ValueClass
// unless it is listed here.
bool isNumericClass(ValueClass c) {
    return c != ValueClass::Char && c != ValueClass::Cell && c != ValueClass::Struct &&
           c != ValueClass::Other;
}

void requireCount(std::size_t expected, std::size_t given, const char* what) {
    if (expected != given) {
        throw Error(std::string("A MAT-file ") + what + " of " + std::to_string(expected) +
                    " elements was given " + std::to_string(given) + " values.");
    }
}

}  // namespace

std::string className(ValueClass valueClass) {
    switch (valueClass) {
        case ValueClass::Double:
            return "double";
        case ValueClass::Single:
            return "single";
        case ValueClass::Int8:
            return "int8";
        case ValueClass::UInt8:
            return "uint8";
        case ValueClass::Int16:
            return "int16";
        case ValueClass::UInt16:
            return "uint16";
        case ValueClass::Int32:
            return "int32";
        case ValueClass::UInt32:
            return "uint32";
        case ValueClass::Int64:
            return "int64";
        case ValueClass::UInt64:
            return "uint64";
        case ValueClass::Logical:
            return "logical";
        case ValueClass::Char:
            return "char";
        case ValueClass::Cell:
            return "cell";
        case ValueClass::Struct:
            return "struct";
        case ValueClass::Other:
            break;
    }
    // Reached for Other; summary() shows otherKind_ in that case instead of this word.
    return "unsupported";
}

Value::Value() = default;

Value Value::scalar(double value) {
    return matrix(1, 1, {value});
}

Value Value::matrix(std::size_t rows, std::size_t cols, std::vector<double> columnMajor) {
    return numeric(ValueClass::Double, {rows, cols}, std::move(columnMajor));
}

Value Value::row(std::vector<double> values) {
    // The size is taken before the move because the order in which arguments are evaluated is not
    // fixed; inside the call, the vector could already be empty.
    const std::size_t n = values.size();
    return matrix(1, n, std::move(values));
}

Value Value::numeric(ValueClass valueClass, std::vector<std::size_t> dims,
                     std::vector<double> columnMajor) {
    if (!isNumericClass(valueClass)) {
        throw Error("A MAT-file numeric array cannot be of class " + className(valueClass) + ".");
    }
    // A value has at least two dimensions once built: {5} becomes 5x1, and an empty list becomes
    // 1x1 and so needs exactly one number.
    while (dims.size() < 2) {
        dims.push_back(1);
    }
    requireCount(product(dims), columnMajor.size(), "numeric array");
    Value v;
    v.class_ = valueClass;
    v.dims_ = std::move(dims);
    v.numbers_ = std::move(columnMajor);
    if (valueClass == ValueClass::Logical) {
        // Logical numbers are kept as exactly 0 or 1; NaN compares unequal to zero and so becomes
        // 1.
        for (double& x : v.numbers_) {
            x = x != 0.0 ? 1.0 : 0.0;
        }
    }
    return v;
}

Value Value::text(std::string_view text) {
    Value v;
    v.class_ = ValueClass::Char;
    v.chars_ = detail::codesFromUtf8(text);
    // An empty text is 0x0, not 1x0. Otherwise the column count is in UTF-16 units, so a character
    // beyond U+FFFF counts as two columns.
    v.dims_ = v.chars_.empty() ? std::vector<std::size_t>{0, 0}
                               : std::vector<std::size_t>{1, v.chars_.size()};
    return v;
}

// The rows are all converted first, since the width is that of the longest one in code units. "ab"
// and "c" give a 2x2 array stored as a, c, b, space.
Value Value::charMatrix(const std::vector<std::string>& rows) {
    std::vector<std::u16string> codes;
    std::size_t width = 0;
    for (const std::string& r : rows) {
        codes.push_back(detail::codesFromUtf8(r));
        width = std::max(width, codes.back().size());
    }
    Value v;
    v.class_ = ValueClass::Char;
    v.dims_ = {rows.size(), width};
    // Filling with spaces up front pads the shorter rows; the loop then overwrites only what each
    // row really has.
    v.chars_.assign(rows.size() * width, u' ');
    for (std::size_t r = 0; r < codes.size(); ++r) {
        for (std::size_t c = 0; c < codes[r].size(); ++c) {
            v.chars_[r + c * rows.size()] = codes[r][c];
        }
    }
    return v;
}

Value Value::cell(std::size_t rows, std::size_t cols, std::vector<Value> columnMajor) {
    requireCount(rows * cols, columnMajor.size(), "cell array");
    Value v;
    v.class_ = ValueClass::Cell;
    v.dims_ = {rows, cols};
    v.cells_ = std::move(columnMajor);
    return v;
}

Value Value::cellRow(std::vector<Value> values) {
    const std::size_t n = values.size();
    return cell(1, n, std::move(values));
}

Value Value::structArray(std::size_t rows, std::size_t cols, std::vector<std::string> fieldNames,
                         std::vector<std::vector<Value>> elements) {
    requireCount(rows * cols, elements.size(), "struct array");
    Value v;
    v.class_ = ValueClass::Struct;
    v.dims_ = {rows, cols};
    // The children are laid out with all fields of the first element, then all of the second;
    // field() and the writer compute their positions from this order.
    for (std::vector<Value>& element : elements) {
        requireCount(fieldNames.size(), element.size(), "struct element");
        for (Value& field : element) {
            v.cells_.push_back(std::move(field));
        }
    }
    // Moved only now, because the loop above still needs the number of names.
    v.fieldNames_ = std::move(fieldNames);
    return v;
}

Value Value::record(std::vector<std::pair<std::string, Value>> fields) {
    std::vector<std::string> names;
    std::vector<Value> values;
    for (auto& [name, value] : fields) {
        names.push_back(std::move(name));
        values.push_back(std::move(value));
    }
    std::vector<std::vector<Value>> elements;
    elements.push_back(std::move(values));
    return structArray(1, 1, std::move(names), std::move(elements));
}

std::size_t Value::rows() const {
    return dims_.empty() ? 0 : dims_[0];
}

// Folds the dimensions after the first into one count, as if the array were laid out flat: 2x3x4
// has 12 columns.
std::size_t Value::cols() const {
    std::size_t n = 1;
    for (std::size_t i = 1; i < dims_.size(); ++i) {
        n *= dims_[i];
    }
    return dims_.size() < 2 ? 0 : n;
}

std::size_t Value::numel() const {
    return product(dims_);
}

bool Value::isNumeric() const {
    return isNumericClass(class_);
}

// An unread value has class Other like an unsupported one; only the marker text in otherKind_
// tells them apart.
bool Value::isUnread() const {
    return class_ == ValueClass::Other && otherKind_ == ValueAccess::unreadKind;
}

// Scalars and empty arrays such as 0x0 or 0x5 pass too, while an array with three or more
// dimensions never does.
bool Value::isVector() const {
    return isNumeric() && (dims_.size() == 2 && (rows() <= 1 || cols() <= 1));
}

std::string Value::summary() const {
    const std::string kind = class_ == ValueClass::Other ? otherKind_ : className(class_);
    return dimsText(dims_) + " " + kind;
}

const std::vector<double>& Value::numbers() const {
    if (!isNumeric()) {
        throw Error("Numbers were expected but the MAT-file value is a " + summary() + ".");
    }
    return numbers_;
}

// Leaves the class and dimensions as they were, so numel() still gives the old count while
// numbers() is now empty.
std::vector<double> Value::takeNumbers() {
    numbers();  // the same refusal of other classes
    return std::exchange(numbers_, {});
}

std::string Value::text() const {
    // A single column is accepted as well as a single row, since both are stored in reading order.
    if (!isChar() || dims_.size() != 2 || (rows() > 1 && cols() > 1)) {
        throw Error("One line of text was expected but the MAT-file value is a " + summary() + ".");
    }
    return detail::utf8FromCodes(chars_);
}

std::vector<std::string> Value::textRows() const {
    if (!isChar() || dims_.size() != 2) {
        throw Error("Text was expected but the MAT-file value is a " + summary() + ".");
    }
    std::vector<std::string> out;
    for (std::size_t r = 0; r < rows(); ++r) {
        std::u16string line;
        for (std::size_t c = 0; c < cols(); ++c) {
            // The characters of one row lie rows() apart in the column-major store.
            line.push_back(chars_[r + c * rows()]);
        }
        // Strips trailing spaces and NULs. The length 2 is needed because the set itself contains
        // a NUL, and a line of nothing else is emptied, as npos + 1 is 0.
        line.erase(line.find_last_not_of(std::u16string(u" \0", 2)) + 1);
        out.push_back(detail::utf8FromCodes(line));
    }
    return out;
}

// A char matrix gives one trimmed text per row, whereas the items of a cell array come through
// text() and keep their trailing spaces.
std::vector<std::string> Value::textList() const {
    if (isChar()) {
        return textRows();
    }
    if (!isCell()) {
        throw Error("A list of texts was expected but the MAT-file value is a " + summary() + ".");
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Value& item = cells_[i];
        if (!item.isChar() || (item.rows() > 1 && item.cols() > 1)) {
            throw Error("Item " + std::to_string(i + 1) + " of a list of texts is a " +
                        item.summary() + ", not a text.");
        }
        out.push_back(item.text());
    }
    return out;
}

const std::vector<Value>& Value::cells() const {
    if (!isCell()) {
        throw Error("A cell array was expected but the MAT-file value is a " + summary() + ".");
    }
    return cells_;
}

// The index counts from 0, but the message counts from 1 as MATLAB does.
const Value& Value::cell(std::size_t index) const {
    const std::vector<Value>& all = cells();
    if (index >= all.size()) {
        throw Error("The " + summary() + " array has no element " + std::to_string(index + 1) +
                    ".");
    }
    return all[index];
}

Value& Value::cell(std::size_t index) {
    // as_const picks the const overload, without which this would call itself forever. Casting the
    // const away is allowed because this object is not const.
    return const_cast<Value&>(std::as_const(*this).cell(index));
}

bool Value::hasField(std::string_view name) const {
    return isStruct() &&
           std::find(fieldNames_.begin(), fieldNames_.end(), name) != fieldNames_.end();
}

// Checks the class, then the name, then the element, so the message names the first thing that is
// wrong.
const Value& Value::field(std::string_view name, std::size_t element) const {
    if (!isStruct()) {
        throw Error("A struct with the field \"" + std::string(name) +
                    "\" was expected but the MAT-file value is a " + summary() + ".");
    }
    const auto it = std::find(fieldNames_.begin(), fieldNames_.end(), name);
    if (it == fieldNames_.end()) {
        throw Error("The " + summary() + " has no field \"" + std::string(name) + "\".");
    }
    if (element >= numel()) {
        throw Error("The " + summary() + " has no element " + std::to_string(element + 1) + ".");
    }
    const auto fieldIndex = static_cast<std::size_t>(it - fieldNames_.begin());
    // With three fields, the second field of element 2 is at 2 * 3 + 1 = 7.
    return cells_[element * fieldNames_.size() + fieldIndex];
}

Value& Value::field(std::string_view name, std::size_t element) {
    return const_cast<Value&>(std::as_const(*this).field(name, element));
}

}  // namespace kav::mat
