#pragma once

// JSON text (RFC 8259) read strictly and fast, for files that are mostly long lists of
// numbers: a comparison of 14 curves is some 280,000 numbers, which a general JSON library
// turned into values in about 80 ms of processor time, and this reader in about a fifth of it
// (bench/comparison_bench.cpp). Its SAX reader, building these values straight from its
// events, still made the whole Open four times as slow (66 ms against 16 ms of processor
// time): its lexer copies each number into a string for strtod. A list made only of numbers
// is kept as one vector of doubles.
// Numbers are converted with std::from_chars: correctly rounded, so the shortest decimal of a
// double reads back to that double.
//
// Refused, with the line and column: anything outside the grammar (trailing commas, comments,
// single quotes, leading zeros, "+1", ".5", NaN and Infinity as bare words), numbers beyond a
// double's range, texts that are not UTF-8 (lone surrogates included), a key twice in one
// object, nesting deeper than 64, and anything after the value.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/numeric.h"

namespace kav {

struct JsonMember;

struct JsonValue {
    enum class Kind { Null, Boolean, Number, Text, Array, Numbers, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    bool integral = false;  // a number written without fraction or exponent
    std::string text;
    std::vector<JsonValue> items;     // Array
    Vector numbers;                   // Numbers: a list of numbers only
    std::vector<JsonMember> members;  // Object, in the text's order

    // The member named `key` of an object, or null.
    const JsonValue* find(std::string_view key) const;
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

// Where `text` is not UTF-8 (the offset of the first byte that is not), or none.
std::optional<std::size_t> invalidUtf8At(std::string_view text);

// The value of a whole JSON text. Throws kav::Error "line L, column C: <what is wrong>"
// (columns count bytes from 1).
JsonValue parseJson(std::string_view text);

}  // namespace kav
