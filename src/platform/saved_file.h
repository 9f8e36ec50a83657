#pragma once

// Saving a file the user named, all or nothing.

#include <filesystem>
#include <string>
#include <string_view>

namespace kav::platform {

// Writes `bytes` to `file` through a temporary file in the same folder that is renamed over
// it once it is complete: a failed save leaves a file already there as it was. Throws
// kav::Error "<what> could not be saved to <file>: <the system's reason>. ..." on failure.
void saveWhole(const std::filesystem::path& file, std::string_view bytes, const std::string& what);

}  // namespace kav::platform
