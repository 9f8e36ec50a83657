#pragma once

#include <string>

namespace kav {

// A number as a person reads it in a field or a message: rounded to `significantDigits`
// significant digits, then written in fixed notation with no trailing zeros and no exponent.
// Rounding hides the last-bit noise of unit conversions: 3 inches/s is 0.07619999999999999
// m/s in binary and is shown as 0.0762. Independent of the C locale.
std::string decimalText(double value, int significantDigits);

}  // namespace kav
