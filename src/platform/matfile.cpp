/*
 * Reads MAT-files into Values and writes Values as MAT-files, with matio handling the format.
 * Reading checks the layout of the raw bytes before matio opens the file, then converts each
 * variable, descending into cells and structs. Writing checks the names, fills a temporary file,
 * reads it back and renames it to the final path. Inner steps throw Damaged or Unwritable with a
 * bare reason, which the outer functions turn into an Error naming the file. matio's messages
 * collect in a string per thread that `startMatio` empties.
 */
#include "platform/matfile.h"

#include <matio.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/matfile_layout.h"
#include "platform/matfile_text.h"

namespace kav::mat {

namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& path) {
    std::string text(1, '"');
    text.append(path.string());
    text.push_back('"');
    return text;
}

// ---------------------------------------------------------------------------------------
// matio's messages. Its default log handler prints to stderr and aborts the process on its
// error level; ours only collects the messages so that they can end up in a kav::Error.

std::string& matioMessages() {
    // The log callback gets no context argument, so the messages need a fixed place; one per
    // thread keeps the messages of parallel reads apart.
    thread_local std::string messages;
    return messages;
}

void collectMatioMessage(int level, char* message) {
    // Warnings and lesser levels are dropped; only errors are worth quoting.
    if ((level & (MATIO_LOG_LEVEL_ERROR | MATIO_LOG_LEVEL_CRITICAL)) == 0 || message == nullptr) {
        return;
    }
    std::string& all = matioMessages();
    // Stops collecting at 1000 characters, so a file that causes many messages cannot swell the
    // error text. The message that crosses the limit is still added whole.
    if (all.size() < 1000) {
        all += all.empty() ? "" : "; ";
        all += message;
    }
}

// Installs the handler and forgets earlier messages; called before every use of matio.
void startMatio() {
    Mat_LogInitFunc("kavplm", &collectMatioMessage);
    matioMessages().clear();
}

// " (matio: ...)" when matio said something, else "".
std::string matioDetail() {
    const std::string& messages = matioMessages();
    return messages.empty() ? std::string() : " (matio: " + messages + ")";
}

struct MatCloser {
    // The result of closing is lost here, which does no harm when reading. `writeVariables` closes
    // the file itself to see it.
    void operator()(mat_t* mat) const { Mat_Close(mat); }
};
struct VarFreer {
    // Frees the variable together with its children, so only the outermost variable may be held in
    // such a handle.
    void operator()(matvar_t* var) const { Mat_VarFree(var); }
};
using MatHandle = std::unique_ptr<mat_t, MatCloser>;
using VarHandle = std::unique_ptr<matvar_t, VarFreer>;

// ---------------------------------------------------------------------------------------
// The file as bytes, with the system's reason when it cannot be read.

std::string systemReason(int error) {
    return std::generic_category().message(error);
}

std::vector<unsigned char> readBytes(const fs::path& path) {
    const std::string prefix = "The MAT-file " + quoted(path) + " could not be read: ";
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        // When the status says the file does not exist but gives no error code, ENOENT supplies
        // the wording.
        throw Error(prefix + systemReason(ec ? ec.value() : ENOENT) + ".");
    }
    // On Linux, fopen opens a folder for reading without complaint, so this has to be tested
    // beforehand.
    if (fs::is_directory(status)) {
        throw Error(prefix + "it is a folder, not a file.");
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw Error(prefix + systemReason(errno) + ".");
    }
    // Read straight into a buffer of the file's size (one allocation, no copies); a file that
    // grows meanwhile is read to its end all the same.
    const std::uintmax_t size = fs::file_size(path, ec);
    // The spare byte lets one read show the end: a file of 100 bytes gets a buffer of 101, and the
    // short count of 100 ends the loop. Without it the full buffer would have to be doubled and
    // read again. If the size is unknown, 64 KiB is the start.
    std::vector<unsigned char> bytes(ec ? 65536 : static_cast<std::size_t>(size) + 1);
    std::size_t used = 0;
    while (true) {
        used += std::fread(bytes.data() + used, 1, bytes.size() - used, file);
        // A short count means the end of the file or an error; `ferror` tells them apart below.
        if (used < bytes.size()) {
            break;
        }
        bytes.resize(bytes.size() * 2);
    }
    bytes.resize(used);
    // Taken before `fclose`, which may change errno. EIO stands in when the failed read left no
    // code.
    const int readError = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(file);
    if (readError != 0) {
        throw Error(prefix + systemReason(readError) + ".");
    }
    return bytes;
}

// ---------------------------------------------------------------------------------------
// Reading: matio's variables converted to Values.

constexpr int maxDepth = 64;

// Thrown while one variable is converted; it knows neither the variable's name nor the file, which
// `readVariables` adds.
struct Damaged {
    std::string reason;
};

ValueClass numericClass(matio_classes c) {
    switch (c) {
        case MAT_C_DOUBLE:
            return ValueClass::Double;
        case MAT_C_SINGLE:
            return ValueClass::Single;
        case MAT_C_INT8:
            return ValueClass::Int8;
        case MAT_C_UINT8:
            return ValueClass::UInt8;
        case MAT_C_INT16:
            return ValueClass::Int16;
        case MAT_C_UINT16:
            return ValueClass::UInt16;
        case MAT_C_INT32:
            return ValueClass::Int32;
        case MAT_C_UINT32:
            return ValueClass::UInt32;
        case MAT_C_INT64:
            return ValueClass::Int64;
        case MAT_C_UINT64:
            return ValueClass::UInt64;
        default:
            // Other also serves as the answer "not a number class", which `fromMatio` relies on.
            return ValueClass::Other;
    }
}

std::string otherKind(const matvar_t& var) {
    switch (var.class_type) {
        case MAT_C_SPARSE:
            return "sparse";
        case MAT_C_FUNCTION:
            return "function handle";
        case MAT_C_OBJECT:
            return "object";
        case MAT_C_OPAQUE:
            return "opaque object";
        default:
            break;
    }
    // Reached for complex numbers, whose class itself is supported; a sparse matrix is called
    // sparse even when it is complex.
    return var.isComplex ? "complex " + className(numericClass(var.class_type)) : "unknown class";
}

std::vector<std::size_t> dimsOf(const matvar_t& var) {
    // Checked before the pointer range below is formed, because a wrong rank would read past the
    // array.
    if (var.rank < 0 || var.rank > 32 || (var.rank > 0 && var.dims == nullptr)) {
        throw Damaged{"its dimensions cannot be read"};
    }
    std::vector<std::size_t> dims(var.dims, var.dims + var.rank);
    // Every Value gets at least two dimensions: a single dimension of 5 becomes 5 by 1, and none
    // at all becomes 0 by 1, which is empty.
    while (dims.size() < 2) {
        dims.push_back(dims.empty() ? 0 : 1);
    }
    return dims;
}

std::size_t elementCount(const std::vector<std::size_t>& dims) {
    std::size_t n = 1;
    for (std::size_t d : dims) {
        // Divides instead of multiplying, since the product could wrap round: 2^33 by 2^33 would
        // come out as 0 in 64 bits and pass the later size checks. A zero dimension is left out of
        // the division.
        if (d != 0 && n > std::numeric_limits<std::size_t>::max() / d) {
            throw Damaged{"its dimensions are impossibly large"};
        }
        n *= d;
    }
    return n;
}

// Copies each element with memcpy, so the buffer needs no particular alignment. Integers of 64
// bits beyond 2^53 may lose their last digits as doubles.
template <typename T>
void appendAs(const void* data, std::size_t count, std::vector<double>& out) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < count; ++i) {
        T x;
        std::memcpy(&x, p + i * sizeof(T), sizeof(T));
        out.push_back(static_cast<double>(x));
    }
}

// The data as doubles, whatever their stored type; `count` elements of `var.data_size` bytes.
std::vector<double> numbersOf(const matvar_t& var, std::size_t count) {
    std::vector<double> out;
    out.reserve(count);
    const void* d = var.data;
    // Goes by `data_type`, which tells how the bytes lie in memory, and not by the class, which
    // tells what the variable stands for. There is no bounds check here: `checkedElementSize` must
    // have accepted the count.
    switch (var.data_type) {
        case MAT_T_DOUBLE:
            appendAs<double>(d, count, out);
            break;
        case MAT_T_SINGLE:
            appendAs<float>(d, count, out);
            break;
        case MAT_T_INT8:
            appendAs<std::int8_t>(d, count, out);
            break;
        case MAT_T_UINT8:
            appendAs<std::uint8_t>(d, count, out);
            break;
        case MAT_T_INT16:
            appendAs<std::int16_t>(d, count, out);
            break;
        case MAT_T_UINT16:
            appendAs<std::uint16_t>(d, count, out);
            break;
        case MAT_T_INT32:
            appendAs<std::int32_t>(d, count, out);
            break;
        case MAT_T_UINT32:
            appendAs<std::uint32_t>(d, count, out);
            break;
        case MAT_T_INT64:
            appendAs<std::int64_t>(d, count, out);
            break;
        case MAT_T_UINT64:
            appendAs<std::uint64_t>(d, count, out);
            break;
        default:
            throw Damaged{"its numbers are stored in an unknown type"};
    }
    return out;
}

// Checks that the data hold `count` elements of a known size and returns that size.
std::size_t checkedElementSize(const matvar_t& var, std::size_t count) {
    const std::size_t size = Mat_SizeOf(var.data_type);
    // With no elements, missing data is in order.
    if (count == 0) {
        return size;
    }
    // Dividing the byte count avoids the overflow that count * size could have: 24 bytes of 8-byte
    // elements hold 3, so a count of 4 is refused. The test for size 0 has to come before the
    // division.
    if (var.data == nullptr || size == 0 || var.nbytes / size < count) {
        throw Damaged{"it holds fewer values than its dimensions say"};
    }
    return size;
}

// Character codes of a char array: 8-, 16- or 32-bit codes, or UTF-8.
std::string charsOf(const matvar_t& var, std::size_t count) {
    if (count == 0) {
        return {};
    }
    if (var.data_type == MAT_T_UTF8) {
        // A UTF-8 character takes at least one byte, so fewer bytes than characters cannot be
        // right.
        if (var.data == nullptr || var.nbytes < count) {
            throw Damaged{"it holds fewer characters than its dimensions say"};
        }
        std::string codes =
            detail::codesFromUtf8(std::string_view(static_cast<const char*>(var.data), var.nbytes));
        // Decoding may yield more or fewer codes than the dimensions say; cutting or padding with
        // spaces keeps text and dimensions in step.
        codes.resize(count, ' ');
        return codes;
    }
    const std::size_t size = checkedElementSize(var, count);
    std::string codes(count, ' ');
    const auto* p = static_cast<const unsigned char*>(var.data);
    for (std::size_t i = 0; i < count; ++i) {
        // Zeroed first, because narrower codes fill only the low bytes.
        std::uint32_t code = 0;
        std::memcpy(&code, p + i * size, std::min<std::size_t>(size, 4));  // little-endian host
        // Keeps the low `size` bytes, 0xFFFF for 16-bit codes. Four bytes or more are handled
        // apart because shifting a 32-bit value by 32 is undefined.
        code &= size >= 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1u;
        // One char holds one code: 0xE9 is kept as that byte, while 0x20AC does not fit and
        // becomes a question mark.
        codes[i] = code <= 0xFF ? static_cast<char>(code) : '?';
    }
    return codes;
}

}  // namespace

// Builds Values from matio variables and matio variables from Values.
struct ValueAccess {
    static Value fromMatio(const matvar_t* var, int depth);
    static Value numericFromMatio(const matvar_t& var, std::vector<std::size_t> dims);
    static Value containerFromMatio(const matvar_t& var, std::vector<std::size_t> dims, int depth);
    // The caller owns the result and must free it or hand it to a container.
    static matvar_t* toMatio(const Value& value, const char* name);
    static matvar_t* containerToMatio(const Value& value, const char* name);
    static void checkFieldNames(const Value& value, const std::string& variable);
};

// The order of the tests matters: containers and plain text go first, whatever is not a supported
// real number class is then set aside, and only real numbers reach the end.
Value ValueAccess::fromMatio(const matvar_t* var, int depth) {
    if (var == nullptr) {
        return Value();  // an element the file leaves out reads as []
    }
    // The outermost variable has depth 0, so 64 levels below it are allowed. The limit keeps a
    // deeply nested file from exhausting the stack.
    if (depth > maxDepth) {
        throw Damaged{"its cells or structs are nested too deeply"};
    }
    std::vector<std::size_t> dims = dimsOf(*var);
    if (var->class_type == MAT_C_CELL || var->class_type == MAT_C_STRUCT) {
        return containerFromMatio(*var, std::move(dims), depth);
    }
    if (var->class_type == MAT_C_CHAR && !var->isComplex) {
        Value v;
        v.class_ = ValueClass::Char;
        // The count is needed before the next line moves `dims` away.
        v.chars_ = charsOf(*var, elementCount(dims));
        v.dims_ = std::move(dims);
        return v;
    }
    if (var->class_type == MAT_C_EMPTY) {
        return Value();
    }
    // An unsupported kind is no error: the Value keeps its kind and dimensions but not its data,
    // so the rest of the file can still be read.
    if (numericClass(var->class_type) == ValueClass::Other || var->isComplex) {
        Value v;
        v.class_ = ValueClass::Other;
        v.otherKind_ = otherKind(*var);
        v.dims_ = std::move(dims);
        return v;
    }
    return numericFromMatio(*var, std::move(dims));
}

Value ValueAccess::numericFromMatio(const matvar_t& var, std::vector<std::size_t> dims) {
    const std::size_t count = elementCount(dims);
    // Called for its check alone; it throws when the data are too short for `numbersOf`.
    checkedElementSize(var, count);
    Value v;
    // Logical arrays have an integer class plus a flag, so the flag is asked first.
    v.class_ = var.isLogical ? ValueClass::Logical : numericClass(var.class_type);
    v.numbers_ = count == 0 ? std::vector<double>() : numbersOf(var, count);
    if (var.isLogical) {
        for (double& x : v.numbers_) {
            // Any nonzero number counts as true: a stored 5 becomes 1.
            x = x != 0.0 ? 1.0 : 0.0;
        }
    }
    v.dims_ = std::move(dims);
    return v;
}

Value ValueAccess::containerFromMatio(const matvar_t& var, std::vector<std::size_t> dims,
                                      int depth) {
    const std::size_t count = elementCount(dims);
    Value v;
    // A cell array has one child per element, a struct array one per element and field: 3 elements
    // with 2 fields make 6.
    std::size_t slots = count;
    if (var.class_type == MAT_C_STRUCT) {
        v.class_ = ValueClass::Struct;
        const unsigned nFields = Mat_VarGetNumberOfFields(const_cast<matvar_t*>(&var));
        char* const* names = Mat_VarGetStructFieldnames(&var);
        for (unsigned i = 0; i < nFields; ++i) {
            // A missing name becomes an empty one rather than being skipped, because children are
            // matched to fields by position.
            v.fieldNames_.emplace_back(names != nullptr && names[i] != nullptr ? names[i] : "");
        }
        if (nFields != 0 && count > std::numeric_limits<std::size_t>::max() / nFields) {
            throw Damaged{"its dimensions are impossibly large"};
        }
        slots = count * nFields;
    } else {
        v.class_ = ValueClass::Cell;
    }
    // The data of a container are pointers to its children, so their number is checked in units of
    // pointers before any is followed.
    if (slots > 0 && (var.data == nullptr || var.nbytes / sizeof(matvar_t*) < slots)) {
        throw Damaged{"it holds fewer elements than its dimensions say"};
    }
    const auto* children = static_cast<matvar_t* const*>(var.data);
    v.cells_.reserve(slots);
    for (std::size_t i = 0; i < slots; ++i) {
        // In a struct array the fields of one element lie side by side: field f of element e is at
        // e * nFields + f. `containerToMatio` counts the same way. A null child becomes an empty
        // Value.
        v.cells_.push_back(fromMatio(children[i], depth + 1));
    }
    v.dims_ = std::move(dims);
    return v;
}

namespace {

MatHandle openMatio(const fs::path& path) {
    // Empties the message store first, so that the detail in the error below belongs to this file.
    startMatio();
    MatHandle mat(Mat_Open(path.c_str(), MAT_ACC_RDONLY));
    if (!mat) {
        throw Error("The MAT-file " + quoted(path) + " could not be opened" + matioDetail() + ".");
    }
    return mat;
}

// The variables, read by matio from a file whose layout has been checked.
std::vector<std::pair<std::string, Value>> readVariables(const fs::path& path, std::size_t count) {
    const std::string damaged = "The MAT-file " + quoted(path) + " is damaged: ";
    MatHandle mat = openMatio(path);
    std::vector<std::pair<std::string, Value>> variables;
    for (std::size_t i = 0; i < count; ++i) {
        // matio returns null both at the end of the file and on failure. The count from the layout
        // check settles it: null before the count is reached is an error.
        VarHandle var(Mat_VarReadNext(mat.get()));
        if (!var) {
            throw Error(damaged + "variable " + std::to_string(i + 1) + " of " +
                        std::to_string(count) + " cannot be read" + matioDetail() + ".");
        }
        const std::string name = var->name != nullptr ? var->name : "";
        try {
            variables.emplace_back(name, ValueAccess::fromMatio(var.get(), 0));
        } catch (const Damaged& d) {
            throw Error(damaged + "variable \"" + name + "\": " + d.reason + ".");
        }
    }
    return variables;
}

}  // namespace

File File::read(const fs::path& path) {
    std::vector<std::pair<std::string, Value>> variables;
    try {
        // The bytes are a temporary, released at the end of this statement, before matio reads the
        // file a second time.
        const std::size_t count = detail::checkLayout(path, readBytes(path)).size();
        variables = readVariables(path, count);
    } catch (const std::bad_alloc&) {
        throw Error("The MAT-file " + quoted(path) + " is too large to be read into memory.");
    }
    File file;
    file.path_ = path;
    for (auto& [name, value] : variables) {
        // A name that occurs twice: the later variable wins, as when loading the file.
        bool replaced = false;
        for (auto& [known, old] : file.variables_) {
            if (known == name) {
                // The new value takes the place of the old one, so a, b, a gives the second a
                // followed by b.
                old = std::move(value);
                replaced = true;
            }
        }
        if (!replaced) {
            file.variables_.emplace_back(name, std::move(value));
        }
    }
    return file;
}

bool File::has(std::string_view name) const {
    for (const auto& [known, value] : variables_) {
        if (known == name) {
            return true;
        }
    }
    return false;
}

// The reference points into this File and is valid only as long as the File lives unchanged.
const Value& File::get(std::string_view name) const {
    for (const auto& [known, value] : variables_) {
        if (known == name) {
            return value;
        }
    }
    throw Error("The MAT-file " + quoted(path_) + " holds no variable \"" + std::string(name) +
                "\".");
}

std::vector<std::string> File::names() const {
    std::vector<std::string> out;
    for (const auto& [name, value] : variables_) {
        out.push_back(name);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Writing.

namespace {

// The counterpart of Damaged for writing: a bare reason to which `write` adds the path.
struct Unwritable {
    std::string reason;
};

struct ClassInfo {
    matio_classes matClass;
    matio_types type;
};

// The class a reader will see and the type of the bytes handed over. The type must have the width
// that `encode` uses for the same class, because matio works out from it how many bytes to take.
ClassInfo classInfo(ValueClass c) {
    switch (c) {
        case ValueClass::Single:
            return {MAT_C_SINGLE, MAT_T_SINGLE};
        case ValueClass::Int8:
            return {MAT_C_INT8, MAT_T_INT8};
        case ValueClass::UInt8:
            return {MAT_C_UINT8, MAT_T_UINT8};
        case ValueClass::Int16:
            return {MAT_C_INT16, MAT_T_INT16};
        case ValueClass::UInt16:
            return {MAT_C_UINT16, MAT_T_UINT16};
        case ValueClass::Int32:
            return {MAT_C_INT32, MAT_T_INT32};
        case ValueClass::UInt32:
            return {MAT_C_UINT32, MAT_T_UINT32};
        case ValueClass::Int64:
            return {MAT_C_INT64, MAT_T_INT64};
        case ValueClass::UInt64:
            return {MAT_C_UINT64, MAT_T_UINT64};
        case ValueClass::Logical:
            // Logical values travel as bytes; the flag set in `toMatio` makes them logical in the
            // file.
            return {MAT_C_UINT8, MAT_T_UINT8};
        default:
            return {MAT_C_DOUBLE, MAT_T_DOUBLE};
    }
}

// A double as the integer type T: rounded to nearest, clamped to T's range, NaN as 0.
template <typename T>
T toInteger(double x) {
    if (std::isnan(x)) {
        return T{0};
    }
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    const double r = std::round(x);
    // The range is tested before the cast, as casting a double outside it is undefined. For uint8,
    // -4 gives 0 and 300 gives 255.
    if (r <= static_cast<double>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    // Needs >= and not >: the largest 64-bit integer rounds up to 2^63 as a double, a value the
    // type itself cannot hold.
    if (r >= static_cast<double>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(r);
}

// Packs the numbers one after another in T's width and the host's byte order, the plain array that
// matio expects.
template <typename T>
std::vector<unsigned char> bytesAs(const std::vector<double>& values) {
    std::vector<unsigned char> bytes(values.size() * sizeof(T));
    for (std::size_t i = 0; i < values.size(); ++i) {
        T x;
        if constexpr (std::is_floating_point_v<T>) {
            x = static_cast<T>(values[i]);
        } else {
            x = toInteger<T>(values[i]);
        }
        std::memcpy(bytes.data() + i * sizeof(T), &x, sizeof(T));
    }
    return bytes;
}

// A class added here needs its line in `classInfo` too, with the same width; classes not listed
// are written as doubles in both.
std::vector<unsigned char> encode(ValueClass c, const std::vector<double>& values) {
    switch (c) {
        case ValueClass::Single:
            return bytesAs<float>(values);
        case ValueClass::Int8:
            return bytesAs<std::int8_t>(values);
        case ValueClass::UInt8:
            return bytesAs<std::uint8_t>(values);
        case ValueClass::Logical:
            return bytesAs<std::uint8_t>(values);
        case ValueClass::Int16:
            return bytesAs<std::int16_t>(values);
        case ValueClass::UInt16:
            return bytesAs<std::uint16_t>(values);
        case ValueClass::Int32:
            return bytesAs<std::int32_t>(values);
        case ValueClass::UInt32:
            return bytesAs<std::uint32_t>(values);
        case ValueClass::Int64:
            return bytesAs<std::int64_t>(values);
        case ValueClass::UInt64:
            return bytesAs<std::uint64_t>(values);
        default:
            return bytesAs<double>(values);
    }
}

// Wraps each matio call that builds a variable, so that a null result becomes an error before it
// is used.
matvar_t* created(matvar_t* var) {
    if (var == nullptr) {
        throw Unwritable{"matio could not build it" + matioDetail()};
    }
    return var;
}

}  // namespace

matvar_t* ValueAccess::toMatio(const Value& value, const char* name) {
    // A copy, because matio takes a pointer to dimensions that are not const.
    std::vector<std::size_t> dims = value.dims_;
    const int rank = static_cast<int>(dims.size());
    if (value.isCell() || value.isStruct()) {
        return containerToMatio(value, name);
    }
    if (value.isChar()) {
        // 16-bit codes, as MATLAB stores text. (matio would store 8-bit codes as UTF-8 data
        // without converting them, which is wrong for every code above 127.)
        std::vector<std::uint16_t> codes;
        for (char c : value.chars_) {
            // By way of unsigned char: where char is signed, the byte 0xE9 would otherwise turn
            // into 0xFFE9.
            codes.push_back(static_cast<unsigned char>(c));
        }
        void* data = codes.empty() ? nullptr : codes.data();
        // Without the option to share data, matio copies the codes, so the local vector may go
        // when this returns.
        return created(Mat_VarCreate(name, MAT_C_CHAR, MAT_T_UINT16, rank, dims.data(), data, 0));
    }
    // Values that were read as Other end here, as their data were never kept.
    if (!value.isNumeric()) {
        throw Unwritable{"it holds a " + value.summary() + ", which cannot be written"};
    }
    const ClassInfo info = classInfo(value.class_);
    std::vector<unsigned char> bytes = encode(value.class_, value.numbers_);
    void* data = bytes.empty() ? nullptr : bytes.data();
    // Without this flag the array would read back as ordinary uint8 numbers.
    const int options = value.class_ == ValueClass::Logical ? MAT_F_LOGICAL : 0;
    return created(Mat_VarCreate(name, info.matClass, info.type, rank, dims.data(), data, options));
}

matvar_t* ValueAccess::containerToMatio(const Value& value, const char* name) {
    std::vector<std::size_t> dims = value.dims_;
    const int rank = static_cast<int>(dims.size());
    // Holds the half-built container, so that it is freed with the children already placed in it
    // when a later child throws.
    VarHandle var;
    if (value.isCell()) {
        var.reset(
            created(Mat_VarCreate(name, MAT_C_CELL, MAT_T_CELL, rank, dims.data(), nullptr, 0)));
        for (std::size_t i = 0; i < value.cells_.size(); ++i) {
            // The container takes over the child. Cells have no names, hence the null.
            Mat_VarSetCell(var.get(), static_cast<int>(i), toMatio(value.cells_[i], nullptr));
        }
        return var.release();
    }
    std::vector<const char*> fields;
    // Only pointers are gathered; the names themselves stay in `value`, which outlives the call.
    for (const std::string& f : value.fieldNames_) {
        fields.push_back(f.c_str());
    }
    // Counted before the closing null is added, which would otherwise pass for a field.
    const std::size_t nFields = fields.size();
    fields.push_back(nullptr);  // matio takes a null-terminated list
    var.reset(created(Mat_VarCreateStruct2(name, rank, dims.data(), fields.data())));
    // The test on nFields keeps the remainder below from dividing by zero for a struct without
    // fields.
    for (std::size_t i = 0; nFields > 0 && i < value.cells_.size(); ++i) {
        matvar_t* child = toMatio(value.cells_[i], fields[i % nFields]);
        // With 2 fields, child 5 is field 1 of element 2. The struct takes over the child.
        Mat_VarSetStructFieldByIndex(var.get(), i % nFields, i / nFields, child);
    }
    return var.release();
}

namespace {

bool isValidName(const std::string& name) {
    // The cast is needed because `isalpha` is undefined for negative char values.
    if (name.empty() || name.size() > 63 || !std::isalpha(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
            return false;
        }
    }
    return true;
}

// Quoted in the error messages, so it has to agree with `isValidName`: one letter and 62 more
// characters make its limit of 63.
const char* const nameRule =
    "a MAT-file name is a letter followed by up to 62 letters, digits or underscores";

// The header text of every file we write: fixed, so that the same variables give the same
// bytes (matio's own header carries the time of writing).
const char* const headerText = "MATLAB 5.0 MAT-file, written by kavplm, the damper valving tool";

void checkVariableNames(const std::vector<std::pair<std::string, Value>>& variables) {
    for (std::size_t i = 0; i < variables.size(); ++i) {
        const std::string& name = variables[i].first;
        if (!isValidName(name)) {
            throw Unwritable{"the variable name \"" + name + "\" cannot be used: " + nameRule};
        }
        // Twin names are refused because `File::read` would keep only the later one, and a value
        // would vanish unnoticed.
        for (std::size_t k = 0; k < i; ++k) {
            if (variables[k].first == name) {
                throw Unwritable{"the variable \"" + name + "\" is given twice"};
            }
        }
        ValueAccess::checkFieldNames(variables[i].second, name);
    }
}

void writeVariables(const fs::path& file,
                    const std::vector<std::pair<std::string, Value>>& variables,
                    Compression compression) {
    // Opening the file once with fopen gives the system's reason, such as a missing folder or no
    // permission, through errno. It also creates the file or empties an old one.
    std::FILE* probe = std::fopen(file.c_str(), "wb");
    if (probe == nullptr) {
        throw Unwritable{systemReason(errno)};
    }
    std::fclose(probe);
    startMatio();
    MatHandle mat(Mat_CreateVer(file.c_str(), headerText, MAT_FT_MAT5));
    if (!mat) {
        throw Unwritable{"matio could not create it" + matioDetail()};
    }
    const matio_compression how =
        compression == Compression::Zlib ? MAT_COMPRESSION_ZLIB : MAT_COMPRESSION_NONE;
    for (const auto& [name, value] : variables) {
        VarHandle var;
        try {
            var.reset(ValueAccess::toMatio(value, name.c_str()));
        } catch (const Unwritable& u) {
            // The inner reason reads on from the name, as in: the variable "x" holds a ...
            throw Unwritable{"the variable \"" + name + "\" " + u.reason};
        }
        if (Mat_VarWrite(mat.get(), var.get(), how) != 0) {
            throw Unwritable{"matio failed on the variable \"" + name + "\"" + matioDetail()};
        }
    }
    // Closed by hand and not by the handle, since the last bytes may fail to reach the disk only
    // now and the handle would drop that result.
    if (Mat_Close(mat.release()) != 0) {
        throw Unwritable{"the file could not be completed" + matioDetail()};
    }
}

// The finished temporary file must read as a MAT-file with every variable in it.
void checkWritten(const fs::path& file, std::size_t expected) {
    std::size_t found = 0;
    try {
        // Compares the layout and the number of variables, not their values.
        found = detail::checkLayout(file, readBytes(file)).size();
    } catch (const Error& e) {
        // Turned into Unwritable so that `write` removes the temporary file and names the real
        // path.
        throw Unwritable{std::string("what was written does not read back (") + e.what() + ")"};
    }
    if (found != expected) {
        throw Unwritable{"only " + std::to_string(found) + " of " + std::to_string(expected) +
                         " variables reached the file"};
    }
}

}  // namespace

void ValueAccess::checkFieldNames(const Value& value, const std::string& variable) {
    for (const std::string& f : value.fieldNames_) {
        if (!isValidName(f)) {
            throw Unwritable{"the variable \"" + variable + "\" has a field \"" + f +
                             "\" that cannot be used: " + nameRule};
        }
    }
    // Descends through cells and structs alike; numbers and texts have no children, which ends the
    // recursion. The message names the outermost variable.
    for (const Value& child : value.cells_) {
        checkFieldNames(child, variable);
    }
}

void write(const fs::path& path, const std::vector<std::pair<std::string, Value>>& variables,
           Compression compression) {
    // The temporary file lies in the same folder, so the rename stays within one file system.
    // Until that step a file already at `path` is untouched.
    fs::path temporary = path;
    temporary += ".partial";
    try {
        // Comes first, so that a bad name fails before anything is created on disk.
        checkVariableNames(variables);
        writeVariables(temporary, variables, compression);
        checkWritten(temporary, variables.size());
        std::error_code ec;
        fs::rename(temporary, path, ec);
        if (ec) {
            throw Unwritable{ec.message()};
        }
    } catch (const Unwritable& u) {
        // A failed removal is ignored, so that it does not hide the reason for the failure.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw Error("The MAT-file " + quoted(path) + " could not be written: " + u.reason + ".");
    } catch (const Error&) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        // An Error already has its full text, so it goes on unchanged once the temporary file is
        // removed.
        throw;
    }
}

}  // namespace kav::mat
