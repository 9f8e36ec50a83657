#include "core/matfile/matfile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/matfile/matfile_access.h"
#include "core/matfile/matfile_reader.h"

namespace kav::mat {

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// The file as bytes, with the system's reason when it cannot be read.

std::vector<unsigned char> readBytes(const fs::path& path) {
    const std::string prefix = "The MAT-file " + quoted(path) + " could not be read: ";
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        throw Error(prefix + systemReason(ec ? ec.value() : ENOENT) + ".");
    }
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
    std::vector<unsigned char> bytes(ec ? 65536 : static_cast<std::size_t>(size) + 1);
    std::size_t used = 0;
    while (true) {
        used += std::fread(bytes.data() + used, 1, bytes.size() - used, file);
        if (used < bytes.size()) {
            break;
        }
        bytes.resize(bytes.size() * 2);
    }
    bytes.resize(used);
    const int readError = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(file);
    if (readError != 0) {
        throw Error(prefix + systemReason(readError) + ".");
    }
    return bytes;
}

}  // namespace

File File::read(const fs::path& path, std::uint64_t budget) {
    try {
        return fromBytes(path, readBytes(path), budget);
    } catch (const std::bad_alloc&) {
        throw Error("The MAT-file " + quoted(path) + " is too large to be read into memory.");
    }
}

File File::fromBytes(const fs::path& path, std::span<const unsigned char> bytes,
                     std::uint64_t budget) {
    std::vector<std::pair<std::string, Value>> variables;
    try {
        variables = detail::readVariables(path, bytes, budget);
    } catch (const std::bad_alloc&) {
        throw Error("The MAT-file " + quoted(path) + " is too large to be read into memory.");
    }
    File file;
    file.path_ = path;
    file.variables_.reserve(variables.size());
    file.index_.reserve(variables.size());
    for (auto& [name, value] : variables) {
        // A name that occurs twice: the later variable wins, as when loading the file, in the
        // place of the first.
        const auto [known, isNew] = file.index_.try_emplace(name, file.variables_.size());
        if (isNew) {
            file.variables_.emplace_back(std::move(name), std::move(value));
        } else {
            file.variables_[known->second].second = std::move(value);
        }
    }
    return file;
}

const Value* File::find(std::string_view name) const {
    const auto found = index_.find(std::string(name));
    return found == index_.end() ? nullptr : &variables_[found->second].second;
}

bool File::has(std::string_view name) const {
    return find(name) != nullptr;
}

const Value& File::get(std::string_view name) const {
    if (const Value* value = find(name)) {
        return *value;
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

}  // namespace kav::mat
