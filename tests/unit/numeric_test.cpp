/*
 * Tests the conversion between numbers and text in both directions: parseNumber on typed entries,
 * shortestDecimal on output, and the two chained to show that nothing is lost.
 */
#include "core/numeric.h"

#include <gtest/gtest.h>

#include <limits>

namespace kav {
namespace {

struct ParseCase {
    const char* text;
    // std::nullopt marks text that must be refused, which keeps a refusal apart from a typed 0.
    std::optional<double> value;
};

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, ReadsTypedText) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(parseNumber(c.text), c.value) << "text: '" << c.text << "'";
}

// Blanks around a number are ignored, but blanks inside it are not. Text must be used up entirely,
// so "1,5" is refused and not read as 1. Infinity, nan, hex and the overflowing "1e999" are
// refused as well.
INSTANTIATE_TEST_SUITE_P(
    TypedEntries, ParseNumberTest,
    ::testing::Values(ParseCase{"1", 1.0}, ParseCase{"1.15", 1.15}, ParseCase{" 36 ", 36.0},
                      ParseCase{"-500", -500.0}, ParseCase{"+2", 2.0}, ParseCase{".5", 0.5},
                      ParseCase{"5.", 5.0}, ParseCase{"2.5e3", 2500.0}, ParseCase{"1E-2", 0.01},
                      ParseCase{"", std::nullopt}, ParseCase{"  ", std::nullopt},
                      ParseCase{"abc", std::nullopt}, ParseCase{"1,5", std::nullopt},
                      ParseCase{"1 2", std::nullopt}, ParseCase{"inf", std::nullopt},
                      ParseCase{"nan", std::nullopt}, ParseCase{"--1", std::nullopt},
                      ParseCase{"1e", std::nullopt}, ParseCase{"1e999", std::nullopt},
                      ParseCase{"0x10", std::nullopt}));

TEST(ShortestDecimal, WritesLimitsWithoutTrailingZerosOrExponent) {
    EXPECT_EQ(shortestDecimal(0.0), "0");
    // The sign of negative zero is dropped.
    EXPECT_EQ(shortestDecimal(-0.0), "0");
    EXPECT_EQ(shortestDecimal(10 * 25.4 / 1000), "0.254");
    EXPECT_EQ(shortestDecimal(12.7), "12.7");
    EXPECT_EQ(shortestDecimal(2227.0), "2227");
    EXPECT_EQ(shortestDecimal(-500.0), "-500");
    // Small and large values are written out in full, never with an exponent.
    EXPECT_EQ(shortestDecimal(1e-7), "0.0000001");
    EXPECT_EQ(shortestDecimal(1e21), "1000000000000000000000");
}

TEST(ShortestDecimal, ReadsBackToTheSameNumber) {
    // Equality is exact, without a tolerance: 1.0 / 3.0 passes only if enough digits are written
    // to identify that very double.
    for (double v : {0.1, 1.0 / 3.0, 39.37007874015748, 0.254 * 1000 / 25.4, 123456.789}) {
        EXPECT_EQ(parseNumber(shortestDecimal(v)), v) << v;
    }
}

}  // namespace
}  // namespace kav
