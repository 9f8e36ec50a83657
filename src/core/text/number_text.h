#pragma once

// Numbers as they are written to files that other programs read back: every double with 17
// significant digits, which gives back the same double, whatever the locale.

#include <string>

namespace kav {

// Appends `value` as printf's "%.17g" writes it in the C locale: 17 significant digits,
// correctly rounded (ties to even), trailing zeros and a bare decimal point dropped, in fixed
// notation for decimal exponents from -4 to 16 and as d.ddde+XX otherwise.
void appendNumber17(std::string& out, double value);

}  // namespace kav
