#pragma once

// The parts of a mat::Value that only the MAT-file reader and writer see: values of any
// dimensions built straight from a file, and the character codes and struct elements as
// they are stored.

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/matfile/matfile.h"
#include "core/message_text.h"
#include "core/whole_file.h"

namespace kav::mat {

// A file name in double quotes, for messages.
inline std::string quoted(const std::filesystem::path& path) {
    return '"' + shownPath(path) + '"';
}

// The system's words for an error number, as every saved file's message gives them.
using kav::systemReason;

struct ValueAccess {
    // A char array of one UTF-16 code unit per element, column-major.
    static Value chars(std::vector<std::size_t> dims, std::u16string codes) {
        Value v;
        v.class_ = ValueClass::Char;
        v.dims_ = std::move(dims);
        v.chars_ = std::move(codes);
        return v;
    }

    static Value cells(std::vector<std::size_t> dims, std::vector<Value> elements) {
        Value v;
        v.class_ = ValueClass::Cell;
        v.dims_ = std::move(dims);
        v.cells_ = std::move(elements);
        return v;
    }

    // `slots` holds the fields of element 0, then those of element 1, ...
    static Value structs(std::vector<std::size_t> dims, std::vector<std::string> fieldNames,
                         std::vector<Value> slots) {
        Value v;
        v.class_ = ValueClass::Struct;
        v.dims_ = std::move(dims);
        v.fieldNames_ = std::move(fieldNames);
        v.cells_ = std::move(slots);
        return v;
    }

    // A value that is kept but not used: "sparse", "object", "complex double", ...
    static Value other(std::vector<std::size_t> dims, std::string kind) {
        Value v;
        v.class_ = ValueClass::Other;
        v.dims_ = std::move(dims);
        v.otherKind_ = std::move(kind);
        return v;
    }

    // A cell checked but not built (Value::isUnread).
    static Value unread() { return other({0, 0}, std::string(unreadKind)); }
    static constexpr const char* unreadKind = "cell not read";

    static const std::u16string& codes(const Value& v) { return v.chars_; }
    static const std::vector<Value>& slots(const Value& v) { return v.cells_; }
};

}  // namespace kav::mat
