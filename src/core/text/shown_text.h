#pragma once

// Texts from files and typed fields as a message shows them. A control character (a line
// break, a carriage return, ESC, NUL, ...) in a message would break its lines, move the
// cursor of a terminal or cut the text short; it is shown as an escape instead, and the
// invisible byte-order mark is named. Other characters, non-ASCII ones included, stay as
// they are. Texts are UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kav {

// The text with every control character escaped: "\n", "\r", "\t", "\0", "\e" (ESC), "\x7f",
// "\u0085" (the C1 controls), and U+FEFF shown as "<byte-order mark>". A byte that is not
// valid UTF-8 is shown as "\xNN". A backslash stays a single backslash.
std::string shownText(std::string_view text);

// A whole message as shownText shows a text, but with its own line breaks kept: messages
// list problems on lines of their own ("cannot be loaded:\n- ..."). A carriage return or any
// other control character is still escaped.
std::string shownMessage(std::string_view message);

// Whether a character of the text is a control character (C0, DEL or C1): such a text cannot
// be typed into a field. Gives the character's position, counted in characters from 1.
std::optional<std::size_t> controlCharacterAt(std::string_view text);

// A number for a message: at most 6 significant digits, in fixed notation for everyday
// magnitudes (0.000256, 4925, -12.5) and with an exponent beyond them (1e+300, 2.5e-09);
// "nan", "inf" and "-inf" for the values that are no numbers.
std::string messageNumber(double value);

}  // namespace kav
