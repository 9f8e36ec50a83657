#pragma once

// Character codes of MAT-file char arrays and the UTF-8 texts the rest of the program uses.
// A char array element holds one code 0..255 (Latin-1); codes above 255 become '?'.

#include <string>
#include <string_view>

namespace kav::mat::detail {

// One byte per character: ASCII stays, other code points up to 255 become their Latin-1
// byte, the rest '?'. Invalid UTF-8 bytes are taken as Latin-1 characters themselves.
std::string codesFromUtf8(std::string_view utf8);

// The UTF-8 text of one byte per character code.
std::string utf8FromCodes(std::string_view codes);

}  // namespace kav::mat::detail
