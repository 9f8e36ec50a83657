#include "core/matfile/matfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/file_bytes.h"
#include "core/matfile/file_mapping.h"
#include "core/matfile/matfile_access.h"
#include "core/matfile/matfile_reader.h"

namespace kav::mat {

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// The file as bytes, with the system's reason when it cannot be read.

// Memory for the bytes of a file, mapped with all its pages at once: one system call instead
// of a page fault for each 4 KB page that the read fills, which is most of the cost of
// reading a file of a few hundred KB into a fresh process.
class Pages {
public:
    // The first `size` bytes of the open file `fd`, mapped read-only; none when the file
    // cannot be mapped. The system's cached pages are taken in by sixteen at each first touch.
    static std::optional<Pages> ofFile(int fd, std::size_t size) {
        void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            return std::nullopt;
        }
        return Pages(static_cast<unsigned char*>(p), size);
    }

    explicit Pages(std::size_t size) : size_(size) {
        void* p = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p == MAP_FAILED) {
            throw std::bad_alloc();
        }
        data_ = static_cast<unsigned char*>(p);
    }
    Pages(Pages&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    Pages& operator=(Pages&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        return *this;
    }
    ~Pages() {
        if (data_ != nullptr) {
            ::munmap(data_, size_);
        }
    }

    unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    Pages(unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    unsigned char* data_ = nullptr;
    std::size_t size_;
};

// The bytes of a file.
class FileBytes {
public:
    explicit FileBytes(std::size_t capacity) : pages_(capacity) {}
    FileBytes(Pages pages, std::size_t size) : pages_(std::move(pages)), size_(size) {}

    std::span<const unsigned char> view() const { return {pages_.data(), size_}; }
    // Reads the file to its end, the buffer doubled whenever it fills up, up to the file's
    // limit.
    void readAll(const ReadableFile& file);

private:
    Pages pages_;
    std::size_t size_ = 0;
};

void FileBytes::readAll(const ReadableFile& file) {
    while (true) {
        if (size_ == pages_.size()) {
            if (size_ > file.limit()) {
                file.failTooLarge();
            }
            Pages larger(std::min<std::size_t>(2 * pages_.size(), file.limit() + 1));
            std::memcpy(larger.data(), pages_.data(), size_);
            pages_ = std::move(larger);
        }
        const ::ssize_t n = ::read(file.descriptor(), pages_.data() + size_, pages_.size() - size_);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            file.failReading(errno);
        }
        if (n == 0) {
            return;
        }
        size_ += static_cast<std::size_t>(n);
    }
}

// The whole file, read with plain system calls: no stream buffer, and no clearing of a
// buffer that the read fills anyway (for the 760 KB valving matrix both cost as much as the
// rest of a curve). Only a regular file no larger than `limit` is read.
std::atomic<bool> mapping{false};

FileBytes readBytes(const fs::path& path, std::uint64_t limit) {
    const ReadableFile file(path, limit, "The MAT-file " + quoted(path) + " could not be read: ");
    if (mapping.load(std::memory_order_relaxed) && file.size() > 0) {
        // The file as it is when opened; one that cannot be mapped is read.
        const auto size = static_cast<std::size_t>(file.size());
        if (std::optional<Pages> mapped = Pages::ofFile(file.descriptor(), size)) {
            return FileBytes(std::move(*mapped), size);
        }
    }
    // A buffer of the file's size and one byte more, so that the end is found without growing
    // it; a file that grows meanwhile is read to its end all the same, up to the limit.
    FileBytes bytes(static_cast<std::size_t>(file.size()) + 1);
    bytes.readAll(file);
    return bytes;
}

}  // namespace

void mapFilesWhenReading(bool map) {
    mapping.store(map, std::memory_order_relaxed);
}

Selection& Selection::variable(std::string name) {
    parts_.push_back({std::move(name), true, {}});
    return *this;
}

Selection& Selection::cells(std::string name, std::vector<CellSubscript> cells) {
    parts_.push_back({std::move(name), false, std::move(cells)});
    return *this;
}

const Selection::Part* Selection::find(std::string_view name) const {
    const auto found =
        std::find_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.name == name; });
    return found == parts_.end() ? nullptr : &*found;
}

File File::read(const fs::path& path, std::uint64_t budget, std::uint64_t fileLimit) {
    return readSelected(path, nullptr, budget, fileLimit);
}

File File::read(const fs::path& path, const Selection& selection, std::uint64_t budget,
                std::uint64_t fileLimit) {
    return readSelected(path, &selection, budget, fileLimit);
}

File File::readSelected(const fs::path& path, const Selection* selection, std::uint64_t budget,
                        std::uint64_t fileLimit) {
    try {
        const FileBytes bytes = readBytes(path, fileLimit);
        return fromSelected(path, bytes.view(), selection, budget);
    } catch (const std::bad_alloc&) {
        throw Error("The MAT-file " + quoted(path) + " is too large to be read into memory.");
    }
}

File File::fromBytes(const fs::path& path, std::span<const unsigned char> bytes,
                     std::uint64_t budget) {
    return fromSelected(path, bytes, nullptr, budget);
}

File File::fromBytes(const fs::path& path, std::span<const unsigned char> bytes,
                     const Selection& selection, std::uint64_t budget) {
    return fromSelected(path, bytes, &selection, budget);
}

File File::fromSelected(const fs::path& path, std::span<const unsigned char> bytes,
                        const Selection* selection, std::uint64_t budget) {
    std::vector<std::pair<std::string, Value>> variables;
    try {
        variables = detail::readVariables(path, bytes, budget, selection);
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

Value& File::get(std::string_view name) {
    return const_cast<Value&>(std::as_const(*this).get(name));
}

std::vector<std::string> File::names() const {
    std::vector<std::string> out;
    for (const auto& [name, value] : variables_) {
        out.push_back(name);
    }
    return out;
}

}  // namespace kav::mat
