#pragma once

// Text as a message shows it, at the bottom of the core so that every reader of files can
// name them: a control character (a line break, a carriage return, ESC, NUL, ...) in a
// message would break its lines, move the cursor of a terminal or cut the text short, so it
// is written as an escape. core/text/shown_text.h gives the same rule for texts and whole
// messages.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kav {

// One character decoded from UTF-8: its code point and byte length; a byte that does not
// start a valid sequence is a character of its own with no code point.
struct TextCharacter {
    std::optional<char32_t> code;
    std::size_t length = 1;
};
TextCharacter decodeCharacter(std::string_view text, std::size_t at);

// C0 controls, DEL and the C1 controls.
bool isControlCharacter(char32_t c);

// The text with every control character escaped ("\n", "\r", "\t", "\0", "\e", "\x7f",
// "\u0085"), U+FEFF shown as "<byte-order mark>" and a byte that is not UTF-8 as "\xNN";
// with `keepLineBreaks` a line break stays one.
std::string escapedText(std::string_view text, bool keepLineBreaks);

// A file or folder name as every message shows it: the path as given, its control
// characters escaped, so that a name with a line break still gives a one-line message.
std::string shownPath(const std::filesystem::path& path);

}  // namespace kav
