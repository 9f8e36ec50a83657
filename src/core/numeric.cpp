/*
 * Converts between typed decimal text and doubles, independent of the locale because from_chars
 * and to_chars ignore it. parseNumber strips blanks and sign before converting the rest.
 */
#include "core/numeric.h"

#include <array>
#include <charconv>
#include <cmath>

namespace kav {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    // from_chars accepts no leading '+', so the sign is taken off here and applied at the end.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan" and a second sign; a typed number starts
    // with a digit or a decimal point.
    if (text.empty() ||
        !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over fails too: "12 5" stops after 12. A value out of range, such as 1e999, sets
    // `ec`.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::string shortestDecimal(double value) {
    // Fixed notation can be long: 5e-324 takes 326 characters.
    std::array<char, 400> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed);
    if (ec != std::errc()) {
        return "NaN";
    }
    std::string text(buffer.data(), end);
    // Negative zero prints as "-0"; the sign is dropped.
    return text == "-0" ? "0" : text;
}

}  // namespace kav
