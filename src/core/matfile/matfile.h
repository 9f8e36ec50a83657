#pragma once

// MAT-files (Level 5, compressed or not, either byte order) read and written by variable name.
// The data files, the window layout files and the damper set-up files all use this format.
// Reading is our own (matfile.cpp, matfile_reader.cpp: the file is read into memory once and
// its elements checked and converted in one walk); writing goes through matio
// (matfile_write.cpp, in the library kavplm_mat_writer), so that a program that only reads
// does not load matio and the many libraries it brings.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/file_bytes.h"

namespace kav::mat {

enum class ValueClass {
    Double,
    Single,
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Logical,
    Char,
    Cell,
    Struct,
    Other
};

// "double", "int32", "char", "cell", "struct", ... as an engineer would recognise them.
std::string className(ValueClass valueClass);

struct ValueAccess;  // the MAT-file reader and writer (matfile_access.h)

// One MAT-file value: a numeric, logical or char array, a cell array or a struct array, with
// its dimensions. Arrays are stored in column-major order as in the file.
class Value {
public:
    Value();  // an empty 0x0 double

    // Construction, for writing files and for tests.
    static Value scalar(double value);
    static Value matrix(std::size_t rows, std::size_t cols, std::vector<double> columnMajor);
    static Value row(std::vector<double> values);
    static Value text(std::string_view text);                       // 1xn char
    static Value charMatrix(const std::vector<std::string>& rows);  // rows padded with blanks
    static Value cell(std::size_t rows, std::size_t cols, std::vector<Value> columnMajor);
    static Value cellRow(std::vector<Value> values);
    // A struct array; elements[i] holds the field values of element i, in fieldNames order.
    static Value structArray(std::size_t rows, std::size_t cols,
                             std::vector<std::string> fieldNames,
                             std::vector<std::vector<Value>> elements);
    // A 1x1 struct.
    static Value record(std::vector<std::pair<std::string, Value>> fields);
    // A numeric or logical array of any dimensions; written to a file in its own class (the
    // values rounded and clamped to an integer class's range, logical as 0 or 1).
    static Value numeric(ValueClass valueClass, std::vector<std::size_t> dims,
                         std::vector<double> columnMajor);

    ValueClass valueClass() const { return class_; }
    const std::vector<std::size_t>& dims() const { return dims_; }
    std::size_t rows() const;
    std::size_t cols() const;
    std::size_t numel() const;
    bool isEmpty() const { return numel() == 0; }
    bool isNumeric() const;  // a numeric class or logical
    bool isChar() const { return class_ == ValueClass::Char; }
    bool isCell() const { return class_ == ValueClass::Cell; }
    bool isStruct() const { return class_ == ValueClass::Struct; }
    // A cell that a selective read (Selection) checked but did not build.
    bool isUnread() const;
    // A numeric or logical array with at most one row or one column (empty included).
    bool isVector() const;

    // Size and kind for messages: "1x55 struct", "5x3 cell", "2x3 char", "3x3 sparse".
    std::string summary() const;

    // Numeric and logical arrays, converted to double, column-major. Throws kav::Error for
    // other classes.
    const std::vector<double>& numbers() const;
    // The same numbers taken out of the value, which keeps its class and dimensions but no
    // numbers: for a reader that keeps them and lets the file's values go.
    std::vector<double> takeNumbers();
    // A char array with one row (or one column, or empty) as text. Throws otherwise. Texts
    // come and go as UTF-8; a char array holds UTF-16 code units, as MATLAB stores text.
    std::string text() const;
    // The rows of a char array, trailing blanks removed.
    std::vector<std::string> textRows() const;
    // The texts of a list: a cell array of char arrays, or the rows of a char matrix.
    std::vector<std::string> textList() const;

    // Cell arrays: element by 0-based linear (column-major) index.
    const std::vector<Value>& cells() const;
    const Value& cell(std::size_t index) const;
    Value& cell(std::size_t index);

    // Struct arrays.
    const std::vector<std::string>& fieldNames() const { return fieldNames_; }
    bool hasField(std::string_view name) const;
    // The field of element `element` (0-based linear index). Throws kav::Error naming the
    // field when it does not exist.
    const Value& field(std::string_view name, std::size_t element = 0) const;
    Value& field(std::string_view name, std::size_t element = 0);

    bool operator==(const Value& other) const = default;

private:
    friend struct ValueAccess;

    ValueClass class_ = ValueClass::Double;
    std::vector<std::size_t> dims_{0, 0};
    std::vector<double> numbers_;
    std::u16string chars_;                 // char arrays: UTF-16 code units, column-major
    std::vector<Value> cells_;             // cell arrays; struct arrays: element-major fields
    std::vector<std::string> fieldNames_;  // struct arrays
    std::string otherKind_;                // ValueClass::Other: what the file held
};

// The most memory, in bytes, that the values read from one MAT-file may take: hundreds of
// times the sample valving matrix and bleed data, yet small beside the memory of any
// computer the program runs on. A file whose values would need more is refused, whatever its
// own size (a few hundred compressed bytes can declare millions of empty cells).
inline constexpr std::uint64_t valueBudget = std::uint64_t{256} << 20;

// A cell of a two-dimensional cell array, by row and column counted from 0.
struct CellSubscript {
    std::size_t row = 0;
    std::size_t column = 0;
    bool operator==(const CellSubscript&) const = default;
};

// The parts of a MAT-file to build when a program needs only a few of them (one curve needs
// one cell of each table of the valving matrix). What is not asked for is read and checked
// all the same, as strictly as by a whole read (every size, dimension and count against the
// bytes there are, and the memory its values would take charged to the budget), so a damaged
// file is refused with the same message; only no value is made of it, which saves nearly all
// of the time and memory.
class Selection {
public:
    struct Part {
        std::string name;
        bool wholeValue = true;
        std::vector<CellSubscript> cells;  // when not wholeValue
    };

    // The whole variable `name`.
    Selection& variable(std::string name);
    // Of the variable `name`, when it is a cell array, only these cells; the others stand as
    // unread values (Value::isUnread), all of them when the array has more than two
    // dimensions. A variable of another kind is built whole.
    Selection& cells(std::string name, std::vector<CellSubscript> cells);

    // What is asked of the variable `name`; nullptr when nothing.
    const Part* find(std::string_view name) const;

private:
    std::vector<Part> parts_;
};

// The variables of one MAT-file, read whole or as a Selection asks.
class File {
public:
    // Reads every variable of the file. A missing, unreadable or malformed file, one that is
    // not a regular file or is larger than `fileLimit` bytes, or one whose values would take
    // more than `budget` bytes of memory, is a kav::Error that names the file and gives the
    // reason (and the variable, where there is one).
    static File read(const std::filesystem::path& path, std::uint64_t budget = valueBudget,
                     std::uint64_t fileLimit = ordinaryFileLimit);
    // The variables of a MAT-file whose bytes are already in memory; `path` names it in
    // messages. Throws kav::Error as read() does.
    static File fromBytes(const std::filesystem::path& path, std::span<const unsigned char> bytes,
                          std::uint64_t budget = valueBudget);
    // Only the variables (or cells) that `selection` asks for; the others are checked as by
    // read() and left out (has() is false for them). Throws kav::Error as read() does.
    static File read(const std::filesystem::path& path, const Selection& selection,
                     std::uint64_t budget = valueBudget,
                     std::uint64_t fileLimit = ordinaryFileLimit);
    static File fromBytes(const std::filesystem::path& path, std::span<const unsigned char> bytes,
                          const Selection& selection, std::uint64_t budget = valueBudget);

    const std::filesystem::path& path() const { return path_; }
    bool has(std::string_view name) const;
    // Throws kav::Error naming the variable and the file when it is not there.
    const Value& get(std::string_view name) const;
    Value& get(std::string_view name);
    // Variable names in file order.
    std::vector<std::string> names() const;

private:
    static File readSelected(const std::filesystem::path& path, const Selection* selection,
                             std::uint64_t budget, std::uint64_t fileLimit);
    static File fromSelected(const std::filesystem::path& path,
                             std::span<const unsigned char> bytes, const Selection* selection,
                             std::uint64_t budget);
    const Value* find(std::string_view name) const;

    std::filesystem::path path_;
    std::vector<std::pair<std::string, Value>> variables_;
    std::unordered_map<std::string, std::size_t> index_;  // name -> place in variables_
};

enum class Compression { None, Zlib };

// A check of the complete new file, read back, before it replaces the old one; throws
// kav::Error saying what is wrong.
using WrittenCheck = std::function<void(const File& written)>;

// Writes the variables, in order, to a new Level 5 MAT-file at `path`, replacing a file of
// that name. Saving keeps what the user had: the file is written under a short temporary
// name in the same folder, read back (and checked by `check`, when given), given the old
// file's permissions and, where the system allows, its owner, flushed to the disk, and only
// then renamed over the target, whose folder is flushed too. A `path` that is a symbolic link
// is written through: the file it leads to is replaced and the link stays. A failed write
// leaves an existing file as it was and no temporary file behind. The same variables give the
// same bytes. Throws kav::Error naming the file (never the temporary name) and the reason (a
// full disk called one), or the variable that cannot be written.
void write(const std::filesystem::path& path,
           const std::vector<std::pair<std::string, Value>>& variables,
           Compression compression = Compression::None, const WrittenCheck& check = {});

}  // namespace kav::mat
