#include "core/text/decimal_text.h"

#include <array>
#include <charconv>
#include <cmath>

#include "core/numeric.h"

namespace kav {

std::string decimalText(double value, int significantDigits) {
    if (!std::isfinite(value)) {
        return shortestDecimal(value);
    }
    // to_chars in general notation rounds to the digits asked for; reading the text back gives
    // the double nearest to the rounded decimal, which shortestDecimal then writes out fixed.
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::general, significantDigits);
    double rounded = value;
    if (ec == std::errc()) {
        std::from_chars(buffer.data(), end, rounded);
    }
    return shortestDecimal(rounded);
}

}  // namespace kav
