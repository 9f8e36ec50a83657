/*
 * Prepares texts and numbers for messages, leaving the escaping to escapedText, and finds the
 * first control character of a text.
 */
#include "core/text/shown_text.h"

#include <array>
#include <charconv>
#include <cmath>

#include "core/message_text.h"
#include "core/text/decimal_text.h"

namespace kav {

std::string shownText(std::string_view text) {
    return escapedText(text, false);
}

std::string shownMessage(std::string_view message) {
    return escapedText(message, true);
}

std::optional<std::size_t> controlCharacterAt(std::string_view text) {
    std::size_t position = 1;
    // Two counters run here: `at` moves by the bytes of a character, `position` by one, so a line
    // break after a two-byte letter is at position 2.
    for (std::size_t at = 0; at < text.size(); ++position) {
        const TextCharacter c = decodeCharacter(text, at);
        if (c.code && isControlCharacter(*c.code)) {
            return position;
        }
        at += c.length;
    }
    return std::nullopt;
}

std::string messageNumber(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    const double magnitude = std::fabs(value);
    // Zero needs its own test, as it lies below 1e-6 but belongs in fixed notation.
    if (magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e9)) {
        return decimalText(value, 6);
    }
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::general, 6);
    return std::string(buffer.data(), end);
}

}  // namespace kav
