#include "core/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "core/error.h"
#include "core/message_text.h"

namespace kav {

namespace {

// What a file that is not a regular one is, for the message that refuses it.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "it is a folder, not a file.";
    }
    const char* kind = S_ISFIFO(mode)   ? "a named pipe"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "not a file of data";
    return std::string("it is not a regular file but ") + kind + ".";
}

std::string reason(int error) {
    return std::generic_category().message(error != 0 ? error : EIO) + ".";
}

}  // namespace

std::string sizeLimitText(std::uint64_t limit) {
    constexpr std::uint64_t mb = std::uint64_t{1} << 20;
    if (limit >= 1024 * mb && limit % (1024 * mb) == 0) {
        return std::to_string(limit / (1024 * mb)) + " GB";
    }
    if (limit >= mb && limit % mb == 0) {
        return std::to_string(limit / mb) + " MB";
    }
    return std::to_string(limit) + " bytes";
}

ReadableFile::ReadableFile(const std::filesystem::path& path, std::uint64_t limit,
                           std::string refusal)
    : limit_(limit), refusal_(std::move(refusal)) {
    // The kind is checked before the file is opened: opening a named pipe waits for a
    // writer, opening a device may act on it. O_NONBLOCK covers a file swapped meanwhile.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        failReading(errno);
    }
    if (!S_ISREG(status.st_mode)) {
        throw Error(refusal_ + kindOf(status.st_mode));
    }
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0 || ::fstat(fd_, &status) != 0) {
        failReading(errno);
    }
    if (!S_ISREG(status.st_mode)) {
        throw Error(refusal_ + kindOf(status.st_mode));
    }
    size_ = static_cast<std::uint64_t>(status.st_size);
    if (size_ > limit_) {
        failTooLarge();
    }
}

ReadableFile::~ReadableFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void ReadableFile::failTooLarge() const {
    throw Error(refusal_ + "it is larger than " + sizeLimitText(limit_) +
                ", far more than any file of its kind holds.");
}

void ReadableFile::failReading(int error) const {
    throw Error(refusal_ + reason(error));
}

std::string readFileBytes(const std::filesystem::path& path, std::uint64_t limit) {
    const ReadableFile file(path, limit, "The file " + shownPath(path) + " could not be read: ");
    // The size and one byte more, so that the end is found without growing the buffer; a file
    // that grows meanwhile is read on, up to the limit.
    std::string bytes(static_cast<std::size_t>(file.size()) + 1, '\0');
    std::size_t size = 0;
    while (true) {
        if (size == bytes.size()) {
            if (size > limit) {
                file.failTooLarge();
            }
            bytes.resize(std::min<std::size_t>(2 * size, static_cast<std::size_t>(limit) + 1));
        }
        const ::ssize_t n = ::read(file.descriptor(), bytes.data() + size, bytes.size() - size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            file.failReading(errno);
        }
        if (n == 0) {
            break;
        }
        size += static_cast<std::size_t>(n);
    }
    bytes.resize(size);
    return bytes;
}

std::string quoteExcerpt(std::string_view text, std::size_t limit) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    const std::size_t n = text.size() < limit ? text.size() : limit;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        }
    }
    if (n < text.size()) {
        out += "...";
    }
    return out;
}

}  // namespace kav
