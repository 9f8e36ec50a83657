#include "core/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/error.h"
#include "core/message_text.h"

namespace kav {

namespace fs = std::filesystem;

std::string systemReason(int error) {
    const std::string words = std::generic_category().message(error);
    if (error == ENOSPC) {
        return "the disk is full (" + words + ")";
    }
    if (error == EDQUOT) {
        return "the disk quota is used up (" + words + ")";
    }
    return words;
}

namespace {

// The file that a save replaces: `path` itself, or the file its symbolic links lead to.
fs::path followLinks(const fs::path& path) {
    fs::path target = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec))) {
            return target;
        }
        const fs::path link = fs::read_symlink(target, ec);
        if (ec) {
            throw FileReplaceFailure{"its symbolic link cannot be read: " +
                                     systemReason(ec.value())};
        }
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    throw FileReplaceFailure{"its symbolic links lead round in a circle"};
}

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

fs::path newTemporary(const fs::path& folder) {
    std::string name = (folder / ".kav-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        throw FileReplaceFailure{"no new file can be made in its folder: " + systemReason(errno)};
    }
    ::close(fd);
    return name;
}

// The new file takes the permissions of the one it replaces and, where the system allows
// (a user may only give files to himself), its owner and group; a file that is new gets what
// the user's umask gives any new file.
void keepAccess(const fs::path& target, const fs::path& temporary) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (::chown(temporary.c_str(), old.st_uid, old.st_gid) != 0) {
            // Not allowed: the file stays the user's own, with the old permissions.
        }
        ::chmod(temporary.c_str(), old.st_mode & 07777);
        return;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temporary.c_str(), 0666 & ~mask);
}

// Flushes a file, or with O_DIRECTORY a folder, to the disk. Some file systems cannot flush a
// folder (EINVAL); their renames are then as safe as they get.
void syncToDisk(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        throw FileReplaceFailure{"it could not be flushed to the disk: " + systemReason(errno)};
    }
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0 && !((flags & O_DIRECTORY) != 0 && error == EINVAL)) {
        throw FileReplaceFailure{"it could not be flushed to the disk: " + systemReason(error)};
    }
}

// The reason of a failure as the user sees it: the temporary file is the program's business,
// so its name is replaced by the target's; a disk without room is called full.
std::string shownReason(std::string reason, const fs::path& temporary, const fs::path& path,
                        const fs::path& folder) {
    for (const std::string& name : {temporary.string(), temporary.filename().string()}) {
        for (std::size_t at; !name.empty() && (at = reason.find(name)) != std::string::npos;) {
            reason.replace(at, name.size(), path.string());
        }
    }
    std::error_code ec;
    const fs::space_info space = fs::space(folder, ec);
    if (!ec && space.available < 65536 && reason.find("disk is full") == std::string::npos) {
        reason = "the disk is full (" + reason + ")";
    }
    return reason;
}

[[noreturn]] void failed(const fs::path& temporary, std::string reason) {
    if (!temporary.empty()) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    throw FileReplaceFailure{std::move(reason)};
}

// Writes into a new temporary file and renames it over the target; returns the folder.
void writeAndRename(const fs::path& path, const TemporaryWriter& write, fs::path& temporary,
                    fs::path& folder) {
    const fs::path target = followLinks(path);
    folder = folderOf(target);
    temporary = newTemporary(folder);
    write(temporary);
    keepAccess(target, temporary);
    syncToDisk(temporary, O_RDONLY);
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        throw FileReplaceFailure{systemReason(ec.value())};
    }
    temporary.clear();
    syncToDisk(folder, O_RDONLY | O_DIRECTORY);
}

}  // namespace

void replaceFile(const fs::path& path, const TemporaryWriter& write) {
    fs::path temporary;
    fs::path folder = folderOf(path);
    try {
        writeAndRename(path, write, temporary, folder);
    } catch (const FileReplaceFailure& f) {
        failed(temporary, shownReason(f.reason, temporary, path, folder));
    } catch (const Error& e) {
        failed(temporary, shownReason(e.what(), temporary, path, folder));
    }
}

namespace {

void writeBytes(const fs::path& file, std::string_view bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        throw FileReplaceFailure{systemReason(errno)};
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            throw FileReplaceFailure{systemReason(error)};
        }
        bytes.remove_prefix(std::size_t(n));
    }
    if (::close(fd) != 0) {
        throw FileReplaceFailure{systemReason(errno)};
    }
}

}  // namespace

void replaceFileWithBytes(const fs::path& path, std::string_view bytes, const std::string& what) {
    try {
        replaceFile(path, [bytes](const fs::path& temporary) { writeBytes(temporary, bytes); });
    } catch (const FileReplaceFailure& f) {
        std::error_code ignored;
        const bool kept = fs::is_regular_file(path, ignored);
        throw Error(what + " could not be saved to \"" + shownPath(path) + "\": " + f.reason + "." +
                    (kept ? " The existing file was left as it was." : ""));
    }
}

}  // namespace kav
