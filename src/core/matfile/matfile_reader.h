#pragma once

// The reader of Level 5 MAT-files: a 128-byte header, then one element per variable, each an
// array (miMATRIX) or a zlib-compressed array (miCOMPRESSED). Each element is checked as it
// is converted: every declared size, dimension and count must fit inside the bytes that are
// really there before anything is allocated for it, so a damaged file gives an error, never
// a huge allocation or a read beyond the data. Files of either byte order are read.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/matfile/matfile.h"

namespace kav::mat::detail {

// The variables of the file whose bytes are given, in file order (a name may occur twice).
// Throws kav::Error naming the file (`path`) when it is not a Level 5 MAT-file, is cut short
// or is damaged, with the number and, where it can be read, the name of the variable; and
// when the values built from it would take more than `valueBudget` bytes of memory, naming
// the variable at which the budget ran out. With a `selection`, only what it asks for is
// built; the rest is checked (and charged to the budget) just the same.
std::vector<std::pair<std::string, Value>> readVariables(const std::filesystem::path& path,
                                                         std::span<const unsigned char> bytes,
                                                         std::uint64_t valueBudget,
                                                         const Selection* selection = nullptr);

}  // namespace kav::mat::detail
