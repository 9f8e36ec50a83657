#pragma once

// The JSON text of a comparison file, both ways; comparison_file.cpp checks the rules around
// it. Apart so that the text's layout and its reading can be read on their own.

#include <string>
#include <string_view>

#include "core/formats/comparison_file.h"

namespace kav::json {

// The text of a comparison whose texts are valid UTF-8 (see comparisonText).
std::string writeComparison(const Comparison& comparison);

// The comparison a text holds, every key and type checked; the rules between values
// (lengths, counts, ranges) are left to the caller. Throws kav::Error naming the key.
Comparison readComparison(std::string_view text);

// A number as the file writes it: the shortest decimal that reads back to the same double,
// with ".0" on a whole number; "NaN", "Infinity", "-Infinity" for values that are not finite.
std::string numberText(double value);

}  // namespace kav::json
