// Writing MAT-files, over matio. Kept apart from the reader (matfile.cpp) so that a program
// that only reads links no matio symbol and does not load matio's libraries.

#include <matio.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/matfile/matfile.h"
#include "core/matfile/matfile_access.h"
#include "core/whole_file.h"

namespace kav::mat {

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// matio's messages. Its default log handler prints to stderr and aborts the process on its
// error level; ours only collects the messages so that they can end up in a kav::Error.

std::string& matioMessages() {
    // matio's log callback takes no context argument, so the messages have to pass through shared
    // state; each thread has its own string.
    thread_local std::string messages;
    return messages;
}

void collectMatioMessage(int level, char* message) {
    // The level is a set of bits; warnings and lesser messages are dropped, as they do not explain
    // a failure.
    if ((level & (MATIO_LOG_LEVEL_ERROR | MATIO_LOG_LEVEL_CRITICAL)) == 0 || message == nullptr) {
        return;
    }
    std::string& all = matioMessages();
    // The length is tested before appending, so the last message is kept whole and may carry the
    // text past 1000 characters.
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

// Closes the file on the error paths, where the result of closing no longer matters. The
// successful path closes by hand in writeVariables to see that result.
struct MatCloser {
    void operator()(mat_t* mat) const { Mat_Close(mat); }
};
// Mat_VarFree also frees the children of a cell or struct variable, so only the outermost variable
// needs a handle.
struct VarFreer {
    void operator()(matvar_t* var) const { Mat_VarFree(var); }
};
using MatHandle = std::unique_ptr<mat_t, MatCloser>;
using VarHandle = std::unique_ptr<matvar_t, VarFreer>;

// ---------------------------------------------------------------------------------------
// Values as matio variables.

struct Unwritable {
    // Why the file cannot be written, as a clause without a final period: failed() puts it into a
    // full sentence. The type is internal to this file, and write() turns it into an Error.
    std::string reason;
};

// How matio is told about an array: the class it has in the file and the type of the elements in
// the buffer handed over.
struct ClassInfo {
    matio_classes matClass;
    matio_types type;
};

// Must agree with encode() case by case, since matio reads the encoded buffer by the type given
// here. Logical has no class of its own in this table: it goes out as uint8, and toMatio adds the
// flag that marks it. The default serves Double, as toMatio has dealt with the non-numeric classes
// before.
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
            return {MAT_C_UINT8, MAT_T_UINT8};
        default:
            return {MAT_C_DOUBLE, MAT_T_DOUBLE};
    }
}

// A double as the integer type T: rounded to nearest, clamped to T's range, NaN as 0.
template <typename T>
T toInteger(double x) {
    // Has to come first: every comparison with NaN is false, so it would reach the cast below,
    // whose result is undefined for it.
    if (std::isnan(x)) {
        return T{0};
    }
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    const double r = std::round(x);
    if (r <= static_cast<double>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    // For 64-bit types the maximum is not a double and rounds up to the next power of two, 2^63 or
    // 2^64. With >= that value is clamped too, so the cast never gets a number out of range. For
    // uint8, 300 gives 255.
    if (r >= static_cast<double>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(r);
}

// Packs the values as consecutive elements of T in the byte order of this machine; {1, 300} as
// int16 takes four bytes.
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

// Chooses the element type by class; the widths must match those named in classInfo().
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

// Passes a new variable through, or throws if matio returned null. Called directly on the result
// of creation, while the collected messages still belong to it.
matvar_t* created(matvar_t* var) {
    if (var == nullptr) {
        throw Unwritable{"matio could not build it" + matioDetail()};
    }
    return var;
}

// Declared ahead because toMatio and containerToMatio call each other, one level deeper for each
// nested cell or struct.
matvar_t* containerToMatio(const Value& value, const char* name);

// A new matio variable holding `value`; the caller frees it.
matvar_t* toMatio(const Value& value, const char* name) {
    // A copy, because matio takes the dimensions through a pointer to non-const.
    std::vector<std::size_t> dims = value.dims();
    const int rank = static_cast<int>(dims.size());
    if (value.isCell() || value.isStruct()) {
        return containerToMatio(value, name);
    }
    if (value.isChar()) {
        // 16-bit codes, as MATLAB stores text.
        std::vector<std::uint16_t> codes(ValueAccess::codes(value).begin(),
                                         ValueAccess::codes(value).end());
        // An empty array is passed with an explicit null, as data() of an empty vector may or may
        // not be null.
        void* data = codes.empty() ? nullptr : codes.data();
        return created(Mat_VarCreate(name, MAT_C_CHAR, MAT_T_UINT16, rank, dims.data(), data, 0));
    }
    // Cells, structs and text are handled above, so what stops here is class Other, including
    // values that were left unread.
    if (!value.isNumeric()) {
        throw Unwritable{"it holds a " + value.summary() + ", which cannot be written"};
    }
    const ClassInfo info = classInfo(value.valueClass());
    std::vector<unsigned char> bytes = encode(value.valueClass(), value.numbers());
    void* data = bytes.empty() ? nullptr : bytes.data();
    const int options = value.valueClass() == ValueClass::Logical ? MAT_F_LOGICAL : 0;
    // Without the MAT_F_DONT_COPY_DATA option matio copies the buffer, so `bytes` may end with
    // this call.
    return created(Mat_VarCreate(name, info.matClass, info.type, rank, dims.data(), data, options));
}

// Creates the empty container first and then hangs the converted children into it. The handle
// holds it meanwhile, so if a child throws Unwritable the container is freed with the children
// already attached.
matvar_t* containerToMatio(const Value& value, const char* name) {
    std::vector<std::size_t> dims = value.dims();
    const std::vector<Value>& slots = ValueAccess::slots(value);
    const int rank = static_cast<int>(dims.size());
    VarHandle var;
    if (value.isCell()) {
        var.reset(
            created(Mat_VarCreate(name, MAT_C_CELL, MAT_T_CELL, rank, dims.data(), nullptr, 0)));
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // The container takes over the child. Cell elements have no name, hence the null.
            Mat_VarSetCell(var.get(), static_cast<int>(i), toMatio(slots[i], nullptr));
        }
        return var.release();
    }
    std::vector<const char*> fields;
    for (const std::string& f : value.fieldNames()) {
        fields.push_back(f.c_str());
    }
    // Counted before the terminating null is added, which must not be taken for a field.
    const std::size_t nFields = fields.size();
    fields.push_back(nullptr);  // matio takes a null-terminated list
    var.reset(created(Mat_VarCreateStruct2(name, rank, dims.data(), fields.data())));
    // Slots run field by field within each element, so with three fields slot 7 is field 1 of
    // element 2. A struct without fields has nothing to attach, and the test of nFields keeps the
    // remainder and division away from zero.
    for (std::size_t i = 0; nFields > 0 && i < slots.size(); ++i) {
        matvar_t* child = toMatio(slots[i], fields[i % nFields]);
        Mat_VarSetStructFieldByIndex(var.get(), i % nFields, i / nFields, child);
    }
    return var.release();
}

// The casts to unsigned char are needed because the character functions are undefined for negative
// values, which a plain char holds for bytes beyond ASCII.
bool isValidName(const std::string& name) {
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

const char* const nameRule =
    "a MAT-file name is a letter followed by up to 62 letters, digits or underscores";

// The header text of every file we write: fixed, so that the same variables give the same
// bytes (matio's own header carries the time of writing).
const char* const headerText = "MATLAB 5.0 MAT-file, written by kavplm, the damper valving tool";

// Every field name of `value` and of the values inside it can be written.
void checkFieldNames(const Value& value, const std::string& variable) {
    for (const std::string& f : value.fieldNames()) {
        if (!isValidName(f)) {
            throw Unwritable{"the variable \"" + variable + "\" has a field \"" + f +
                             "\" that cannot be used: " + nameRule};
        }
    }
    // Goes down through cells and structs alike, so a bad field name at any depth is found; the
    // message gives the top-level variable, not the path to the field.
    for (const Value& child : ValueAccess::slots(value)) {
        checkFieldNames(child, variable);
    }
}

// Compares each name with those before it, so the second of two equal names is the one reported.
// readBack relies on names being distinct when it compares only their number.
void checkVariableNames(const std::vector<std::pair<std::string, Value>>& variables) {
    for (std::size_t i = 0; i < variables.size(); ++i) {
        const std::string& name = variables[i].first;
        if (!isValidName(name)) {
            throw Unwritable{"the variable name \"" + name + "\" cannot be used: " + nameRule};
        }
        for (std::size_t k = 0; k < i; ++k) {
            if (variables[k].first == name) {
                throw Unwritable{"the variable \"" + name + "\" is given twice"};
            }
        }
        checkFieldNames(variables[i].second, name);
    }
}

void writeVariables(const fs::path& file,
                    const std::vector<std::pair<std::string, Value>>& variables,
                    Compression compression) {
    // Opened once with the C library before matio does it, because errno then gives the system's
    // own reason for a refusal.
    std::FILE* probe = std::fopen(file.c_str(), "wb");
    if (probe == nullptr) {
        throw Unwritable{systemReason(errno)};
    }
    std::fclose(probe);
    // Clears what earlier writes left behind, so the details added to the errors below come from
    // this file.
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
            var.reset(toMatio(value, name.c_str()));
        } catch (const Unwritable& u) {
            // toMatio does not know which top-level variable it is working for, so the name is
            // added here.
            throw Unwritable{"the variable \"" + name + "\" " + u.reason};
        }
        if (Mat_VarWrite(mat.get(), var.get(), how) != 0) {
            throw Unwritable{"matio failed on the variable \"" + name + "\"" + matioDetail()};
        }
    }
    // release() gives up the handle's claim first, so the file is not closed a second time. The
    // result counts because closing can be where the last data fails to reach the disk.
    if (Mat_Close(mat.release()) != 0) {
        throw Unwritable{"the file could not be completed" + matioDetail()};
    }
}

// The finished temporary file must read as a MAT-file with every variable in it.
File readBack(const fs::path& file, std::size_t expected) {
    // Uses the program's own reader, not matio, so the file is judged by the code that will later
    // load it.
    File back;
    try {
        back = File::read(file);
    } catch (const Error& e) {
        throw Unwritable{std::string("what was written does not read back (") + e.what() + ")"};
    }
    // Only the number of variables is compared here; a comparison of their contents is left to the
    // caller's check.
    if (back.names().size() != expected) {
        throw Unwritable{"only " + std::to_string(back.names().size()) + " of " +
                         std::to_string(expected) + " variables reached the file"};
    }
    return back;
}

[[noreturn]] void failed(const fs::path& path, const std::string& reason) {
    throw Error("The MAT-file " + quoted(path) + " could not be written: " + reason + ".");
}

}  // namespace

// Checks the names, then lets replaceFile supply a temporary path to be written, read back and, if
// asked, checked. Reasons for failure travel as Unwritable or FileReplaceFailure and both end in
// failed(), so the caller sees an Error naming the path it asked for, not the temporary one.
void write(const fs::path& path, const std::vector<std::pair<std::string, Value>>& variables,
           Compression compression, const WrittenCheck& check) {
    try {
        // Done before replaceFile is called, so an unusable or repeated name is refused before any
        // file is written.
        checkVariableNames(variables);
        replaceFile(path, [&](const fs::path& temporary) {
            try {
                writeVariables(temporary, variables, compression);
                const File back = readBack(temporary, variables.size());
                // The check is optional. An Error it throws is not an Unwritable, so it leaves
                // this lambda unchanged.
                if (check) {
                    check(back);
                }
            } catch (const Unwritable& u) {
                // Translated because Unwritable is known only in this file, while
                // FileReplaceFailure belongs to the interface shared with replaceFile.
                throw FileReplaceFailure{u.reason};
            }
        });
    } catch (const Unwritable& u) {
        failed(path, u.reason);
    } catch (const FileReplaceFailure& f) {
        failed(path, f.reason);
    }
}

}  // namespace kav::mat
