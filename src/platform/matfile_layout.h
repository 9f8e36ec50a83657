#pragma once

// The structure of a Level 5 MAT-file, checked before matio reads it: a 128-byte header,
// then one element per variable, each an array (miMATRIX) or a zlib-compressed array
// (miCOMPRESSED). matio sizes its buffers by what the file declares, so a damaged size or
// dimension would make it allocate gigabytes or read far beyond the data; this check makes
// sure every declared size fits inside the bytes that are really there.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace kav::mat::detail {

struct VariableElement {
    std::size_t offset = 0;  // of the tag, from the start of the file
    std::uint64_t size = 0;  // bytes after the tag
    bool compressed = false;
};

// The variables' elements of the file whose bytes are given. Throws kav::Error naming the
// file when it is not a Level 5 MAT-file, is cut short or is damaged.
std::vector<VariableElement> checkLayout(const std::filesystem::path& path,
                                         const std::vector<unsigned char>& bytes);

}  // namespace kav::mat::detail
