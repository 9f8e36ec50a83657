#pragma once

// Files written all or nothing: the new content is complete under a temporary name in the
// same folder before it takes the file's name, so that a failed save, a full disk or a crash
// halfway leaves the file that was there as it was.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kav {

// The system's words for an error number ("No such file or directory"); a full disk is
// called one, as the system's "No space left on device" does not say which space.
std::string systemReason(int error);

// Writes `bytes` to the existing file `file` from its start, cutting what was there. Throws
// kav::Error with the system's reason alone when a write stops short (a full disk).
void writeBytes(const std::filesystem::path& file, std::string_view bytes);

// Writes the temporary file it is given (a new, empty file) completely, and checks it when
// it wants to; throws kav::Error with the reason when it cannot.
using TemporaryFill = std::function<void(const std::filesystem::path& temporary)>;

// Replaces the file `path` with what `fill` writes. The temporary file is made in the folder
// of the file that `path` leads to (a symbolic link is written through: the file it leads to
// is replaced and the link stays; links that lead round in a circle are refused), filled,
// given the old file's permissions and, where the system allows, its owner, flushed to the
// disk, and only then renamed over the target, whose folder is flushed too. A failure leaves
// an existing file as it was and no temporary file behind, and throws kav::Error whose
// message is the reason alone, without the file's name ("its symbolic links lead round in a
// circle", "the disk is full (No space left on device)"): the caller says which file. The
// temporary file's name never shows in it; `path` stands in its place.
void replaceFile(const std::filesystem::path& path, const TemporaryFill& fill);

}  // namespace kav
