#pragma once

// Plain file access for the text formats: a whole file read as bytes, each byte one character,
// with no character set conversion and no line-end translation.

#include <filesystem>
#include <string>

namespace kav {

// The whole content of the file. Throws kav::Error with the path and the system's reason
// when the file cannot be opened or read.
std::string readFileBytes(const std::filesystem::path& path);

// A short excerpt of `text` to quote in a message: at most `limit` characters, control and
// non-ASCII bytes written as \xNN, "..." added when cut.
std::string quoteExcerpt(std::string_view text, std::size_t limit = 24);

}  // namespace kav
