#pragma once

// Replacing a file the user named, all or nothing: the new content is written complete under
// a temporary name in the same folder and only then renamed over the old file. MAT-files
// (set-ups) and text files (car files) are saved this way.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kav {

// The system's words for an error number ("No such file or directory"); a full disk is
// called one, as the system's "No space left on device" does not say which space.
std::string systemReason(int error);

// Writes the complete new content to the temporary file it is given; throws kav::Error (or
// FileReplaceFailure) saying what went wrong.
using TemporaryWriter = std::function<void(const std::filesystem::path& temporary)>;

// Why a replacement failed, as the user may read it: the temporary file's name never shows
// (the target's stands in its place), and a disk without room is called full.
struct FileReplaceFailure {
    std::string reason;
};

// Replaces `path` by what `write` puts into a new temporary file in the same folder (a short
// name, ".kav-" and six characters, that fits beside the longest name the folder allows).
// The temporary file gets the old file's permissions and, where the system allows, its
// owner, is flushed to the disk, and only then renamed over the target, whose folder is
// flushed too. A `path` that is a symbolic link is written through: the file it leads to is
// replaced and the link stays; links that lead round in a circle are refused. A failure
// leaves an existing file as it was and no temporary file behind, and throws
// FileReplaceFailure.
void replaceFile(const std::filesystem::path& path, const TemporaryWriter& write);

// replaceFile with `bytes` as the new content; throws kav::Error "<what> could not be saved
// to "<path>": <reason>." (with " The existing file was left as it was." when there is one).
void replaceFileWithBytes(const std::filesystem::path& path, std::string_view bytes,
                          const std::string& what);

}  // namespace kav
