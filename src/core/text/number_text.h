#pragma once

// Numbers as they are written to files that other programs read back: every double with 17
// significant digits, which gives back the same double, whatever the locale.

#include <cstddef>
#include <string>

namespace kav {

// Appends `value` as printf's "%.17g" writes it in the C locale: 17 significant digits,
// correctly rounded (ties to even), trailing zeros and a bare decimal point dropped, in fixed
// notation for decimal exponents from -4 to 16 and as d.ddde+XX otherwise.
void appendNumber17(std::string& out, double value);

// The most bytes writeNumber17 may write: the text itself is at most 24 characters
// (-1.2345678901234567e-308), but it is put together in pieces of fixed size.
inline constexpr std::size_t longestNumber17 = 40;

// Writes the same text at `out`, which must have room for longestNumber17 bytes, and returns
// its end; the bytes after the end are left undefined. For writers of many numbers.
char* writeNumber17(char* out, double value);

}  // namespace kav
