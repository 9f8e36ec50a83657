#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

// A sampled quantity: velocities, forces, a force grid. Plain doubles in stored order.
using Vector = std::vector<double>;

// The numeric value of a typed text: a decimal number with optional sign, decimal point,
// fraction and exponent, optionally surrounded by blanks. Anything else (an empty text, a
// word, "inf", "nan", two numbers) has no value.
std::optional<double> parseNumber(std::string_view text);

// The shortest decimal text in fixed notation that reads back to the same double:
// 0.254, 12.7, 2227, -500 (no trailing zeros, no exponent).
std::string shortestDecimal(double value);

}  // namespace kav
