// The JSON reader of comparison files: it takes what the grammar allows, refuses the rest with
// the line and column, and agrees with a general JSON library on every text of the table.

#include "core/formats/json_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "error_of.h"

namespace kav {
namespace {

using testing::errorOf;

// A list holding nothing but numbers is read as kind Numbers, with plain doubles in numbers; one
// other item turns the whole list into an Array whose items are values of their own. The empty
// list "[]" counts as Numbers, as g.items[2] shows.
TEST(JsonValue, ReadsEveryKindOfValue) {
    const JsonValue v = parseJson(
        " {\"a\": [1, -0.0, 2.5e-3, 1E2], \"b\": {\"c\": null, \"d\": true, \"e\": false},\r\n"
        "\t\"f\": \"\\u00e9\\ud83d\\ude00\\n\\\"\\/\", \"g\": [1, \"x\", []], \"h\": -12}");
    ASSERT_EQ(v.kind, JsonValue::Kind::Object);
    const JsonValue& a = *v.find("a");
    ASSERT_EQ(a.kind, JsonValue::Kind::Numbers);
    ASSERT_EQ(a.numbers.size(), 4u);
    // -0.0 and 0.0 compare equal, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(a.numbers[1]));
    EXPECT_EQ(a.numbers[2], 2.5e-3);
    EXPECT_EQ(a.numbers[3], 100.0);
    EXPECT_EQ(v.find("b")->find("c")->kind, JsonValue::Kind::Null);
    EXPECT_TRUE(v.find("b")->find("d")->boolean);
    EXPECT_EQ(v.find("f")->text, "\xc3\xa9\xf0\x9f\x98\x80\n\"/");
    const JsonValue& g = *v.find("g");
    ASSERT_EQ(g.kind, JsonValue::Kind::Array);
    ASSERT_EQ(g.items.size(), 3u);
    EXPECT_EQ(g.items[0].number, 1.0);
    EXPECT_EQ(g.items[1].text, "x");
    EXPECT_EQ(g.items[2].kind, JsonValue::Kind::Numbers);
    EXPECT_TRUE(v.find("h")->integral);
    EXPECT_FALSE(a.numbers.empty());
    // A key that is not there gives a null pointer, so the chained calls above hold only because
    // their keys are in the text.
    EXPECT_EQ(v.find("zz"), nullptr);
}

// The shortest decimal of a double reads back to it: the numbers a comparison file holds.
TEST(JsonValue, NumbersReadBackToTheLastBit) {
    // Among these are the smallest subnormal double, the smallest normal one and the largest
    // finite one, where a rounding slip shows first.
    for (const double x : {0.1, 1.0 / 3.0, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                           0.22453039467952779, 39.37007874015748, 4.45374, 123456789.123456789}) {
        std::string text = nlohmann::json::array({x}).dump();
        const JsonValue v = parseJson(text);
        ASSERT_EQ(v.numbers.size(), 1u);
        // A mismatch prints two large integers, so x is added to say which number failed.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v.numbers[0]), std::bit_cast<std::uint64_t>(x)) << x;
    }
}

// The text is a C string, so a case cannot hold a zero byte. The message is compared whole, not as
// a part.
struct Refused {
    const char* text;
    const char* message;
};

TEST(JsonValue, RefusesWhatTheGrammarDoesNotAllowAndSaysWhere) {
    // Lines and columns count from 1, and the count of columns starts again after a line break.
    // The place is usually where reading could not go on: in "[01]" the 0 is already a complete
    // number, so the complaint is about the 1 in column 3. A number out of range is reported at
    // its start instead.
    const Refused cases[] = {
        {"", "line 1, column 1: expected a value at the end of the text"},
        {"[1,]", "line 1, column 4: expected a value at \"]\""},
        {"{\"a\":1,}", "line 1, column 8: expected a key in double quotes at \"}\""},
        {"[01]", "line 1, column 3: expected ']' or ',' in a list at \"1]\""},
        {"[+1]", "line 1, column 2: expected a value at \"+1]\""},
        {"[.5]", "line 1, column 2: expected a value at \".5]\""},
        {"[1.]", "line 1, column 4: expected a digit at \"]\""},
        {"[1e]", "line 1, column 4: expected a digit at \"]\""},
        {"[-]", "line 1, column 3: expected a digit at \"]\""},
        {"[Infinity]", "line 1, column 2: expected a value at \"Infinity]\""},
        {"[1e999]", "line 1, column 2: the number is beyond the range of a double at \"1e999]\""},
        {"{'a': 1}", "line 1, column 2: expected a key in double quotes at \"'a': 1}\""},
        {"[1] [2]", "line 1, column 5: there is more after the JSON value at \"[2]\""},
        {"// note\n[1]", "line 1, column 1: expected a value at \"// note\\x0a[1]\""},
        {"[\"a\tb\"]",
         "line 1, column 4: a control character must be written with \\ in a text at "
         "\"\\x09b\"]\""},
        {"[\"\\x41\"]", "line 1, column 3: not an escape a JSON text knows at \"\\x41\"]\""},
        {"[\"\\u12G4\"]",
         "line 1, column 7: expected four hexadecimal digits after \\u at \"G4\"]\""},
        {"[\"\\udc00\"]",
         "line 1, column 3: a lone low surrogate is not a character at \"\\udc00\"]\""},
        {"[\"\xc0\xaf\"]", "line 1, column 3: the text is not UTF-8 at \"\\xc0\\xaf\"]\""},
        {"[\"\xed\xa0\x80\"]", "line 1, column 3: the text is not UTF-8 at \"\\xed\\xa0\\x80\"]\""},
        {"[\"open", "line 1, column 7: a text is not closed with '\"' at the end of the text"},
        {"{\"a\": 1,\n \"a\": 2}",
         "line 2, column 2: the key \"a\" appears twice in one object at \"\"a\": 2}\""},
        {"[truth]", "line 1, column 2: expected a value at \"truth]\""},
    };
    for (const Refused& c : cases) {
        EXPECT_EQ(errorOf([&] { parseJson(c.text); }), c.message) << c.text;
        // The general library refuses them too, except the key given twice, which it takes.
        if (std::string(c.text).find("\"a\": 2") == std::string::npos) {
            // The condition looks for the key with a space before the 2, which only the case with
            // the repeated key contains; {"a":1,} is still checked here.
            EXPECT_FALSE(nlohmann::json::accept(c.text)) << c.text;
        }
    }
}

// Past the few keys a file's objects have, a key given twice is still found.
TEST(JsonValue, AKeyTwiceAmongThousandsIsFound) {
    // The text is left open after a comma, so that either ending below completes it.
    std::string text = "{";
    for (int k = 0; k < 2000; ++k) {
        text += "\"k" + std::to_string(k) + "\": " + std::to_string(k) + ",";
    }
    EXPECT_EQ(parseJson(text + "\"last\": 0}").members.size(), 2001u);
    // All is on one line and the repeated key starts right behind the prefix, hence column
    // text.size() + 1.
    EXPECT_EQ(errorOf([&] { parseJson(text + "\"k1999\": 0}"); }),
              "line 1, column " + std::to_string(text.size() + 1) +
                  ": the key \"k1999\" appears twice in one object at \"\"k1999\": 0}\"");
}

// With 66 opening brackets the reader gives up at the last of them, column 66, before it meets a
// closing one. The quoted rest is cut short and ends in three dots.
TEST(JsonValue, NestingIsBounded) {
    const std::string deep = std::string(64, '[') + std::string(64, ']');
    EXPECT_NO_THROW(parseJson(deep));
    const std::string deeper = std::string(66, '[') + std::string(66, ']');
    EXPECT_EQ(errorOf([&] { parseJson(deeper); }),
              "line 1, column 66: the values are nested more than 64 deep at \"[]]]]]]]]]]]...\"");
}

// The result is the offset, counted from 0, of the first byte of the bad sequence, or nothing when
// the whole text is UTF-8.
TEST(JsonValue, TellsUtf8FromOtherBytes) {
    EXPECT_EQ(invalidUtf8At("plain ascii"), std::nullopt);
    // The literal is split before the C because C is a hexadecimal digit and would otherwise be
    // taken into the escape \xb0.
    EXPECT_EQ(invalidUtf8At("5 \xc2\xb0"
                            "C, \xe2\x82\xac, \xf0\x9f\x98\x80"),
              std::nullopt);
    EXPECT_EQ(invalidUtf8At("caf\xe9"), 3u);           // Latin-1
    // The sequence announces three bytes and has two; the offset is its start, not the place where
    // the bytes run out.
    EXPECT_EQ(invalidUtf8At("\xe2\x82"), 0u);          // cut short
    EXPECT_EQ(invalidUtf8At("ok\xed\xa0\x80"), 2u);    // a surrogate
    EXPECT_EQ(invalidUtf8At("\xf4\x90\x80\x80"), 0u);  // beyond U+10FFFF
}

}  // namespace
}  // namespace kav
