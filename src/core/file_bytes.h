#pragma once

// Plain file access for the readers of every format: a file is opened only when it is a
// regular file (a folder, a named pipe that would wait for a writer for ever, or a device
// such as /dev/zero that never ends are refused before a byte is read), and only up to a
// stated size, checked before any memory is taken for it. Text formats get the whole file as
// bytes, each byte one character, with no character set conversion and no line-end
// translation.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kav {

// The largest file read of each kind: far beyond any real one, and a bound on the time and
// memory that a wrong file (a disk image, a sparse file of gigabytes) can take.
// Target and import tables, dynamometer exports, set-up files and window layout files:
inline constexpr std::uint64_t ordinaryFileLimit = std::uint64_t{64} << 20;
// The valving matrix and the bleed data, which grow with the valves, springs and clicks
// measured:
inline constexpr std::uint64_t valvingDataFileLimit = std::uint64_t{1} << 30;

// "64 MB", "1 GB": a file size limit as messages state it.
std::string sizeLimitText(std::uint64_t limit);

// A regular file opened for reading, no larger than its limit when opened; closed with the
// object.
class ReadableFile {
public:
    // `refusal` begins every message ("The file "x" could not be read: "); the reason follows
    // it: the system's, "it is a folder, not a file.", "it is not a regular file but a named
    // pipe.", or "it is larger than 64 MB, ...". Throws kav::Error.
    ReadableFile(const std::filesystem::path& path, std::uint64_t limit, std::string refusal);
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    int descriptor() const { return fd_; }
    // The file's size when it was opened.
    std::uint64_t size() const { return size_; }
    std::uint64_t limit() const { return limit_; }
    // Throws the refusal for a file that grew beyond the limit while it was read.
    [[noreturn]] void failTooLarge() const;
    // Throws the refusal with the system's reason for error number `error`.
    [[noreturn]] void failReading(int error) const;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t limit_;
    std::string refusal_;
};

// The whole content of the file. Throws kav::Error with the path and the reason when the file
// cannot be opened or read, is not a regular file or is larger than `limit`.
std::string readFileBytes(const std::filesystem::path& path,
                          std::uint64_t limit = ordinaryFileLimit);

// A short excerpt of `text` to quote in a message: at most `limit` characters, control and
// non-ASCII bytes written as \xNN, "..." added when cut.
std::string quoteExcerpt(std::string_view text, std::size_t limit = 24);

}  // namespace kav
