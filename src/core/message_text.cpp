/*
 * Makes arbitrary bytes printable in a message. escapedText walks the input, asks decodeCharacter
 * for the character at each offset, copies or escapes it, and advances by the returned length.
 * That length is at least 1 even for an undecodable byte, so the walk always ends.
 */
#include "core/message_text.h"

namespace kav {

namespace {

std::string hex(unsigned value, int digits) {
    static constexpr char digitsOf[] = "0123456789abcdef";
    std::string out;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += digitsOf[(value >> shift) & 0xF];
    }
    return out;
}

std::string escaped(char32_t c) {
    switch (c) {
        case U'\n':
            return "\\n";
        case U'\r':
            return "\\r";
        case U'\t':
            return "\\t";
        case U'\0':
            return "\\0";
        case U'\x1b':
            return "\\e";
        default:
            return c < 0x80 ? "\\x" + hex(c, 2) : "\\u" + hex(c, 4);
    }
}

}  // namespace

// `at` must be below s.size(): the lead byte is read without a check.
TextCharacter decodeCharacter(std::string_view s, std::size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    const std::size_t length = lead >= 0xF0 && lead < 0xF5   ? 4
                               : lead >= 0xE0                ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 0;
    if (length == 0 || at + length > s.size()) {
        return {std::nullopt, 1};
    }
    // The mask keeps the lead's payload bits, and each following byte adds six: E2 82 AC gives 2,
    // then 0x82, then 0x20AC.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(s[at + i]);
        if ((next & 0xC0) != 0x80) {
            return {std::nullopt, 1};
        }
        code = code << 6 | (next & 0x3F);
    }
    // Two-byte overlong forms need no test here, because the leads 0xC0 and 0xC1 already got
    // length 0.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {std::nullopt, 1};
    }
    return {code, length};
}

bool isControlCharacter(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::string escapedText(std::string_view text, bool keepLineBreaks) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const TextCharacter c = decodeCharacter(text, at);
        if (!c.code) {
            out += "\\x" + hex(static_cast<unsigned char>(text[at]), 2);
        } else if (isControlCharacter(*c.code) && !(keepLineBreaks && *c.code == U'\n')) {
            out += escaped(*c.code);
        } else if (*c.code == 0xFEFF) {
            out += "<byte-order mark>";
        } else {
            out.append(text.substr(at, c.length));
        }
        at += c.length;
    }
    return out;
}

std::string shownPath(const std::filesystem::path& path) {
    return escapedText(path.native(), false);
}

}  // namespace kav
