#pragma once

// Character codes of MAT-file char arrays and the UTF-8 texts the rest of the program uses.
// A char array element holds one UTF-16 code unit, as MATLAB stores text; a character beyond
// U+FFFF takes two elements.

#include <string>
#include <string_view>

namespace kav::mat::detail {

// The UTF-16 code units of a UTF-8 text. Bytes that are not valid UTF-8 are taken as Latin-1
// characters themselves.
std::u16string codesFromUtf8(std::string_view utf8);

// The UTF-8 text of UTF-16 code units; a surrogate without its partner becomes U+FFFD.
std::string utf8FromCodes(std::u16string_view codes);

}  // namespace kav::mat::detail
