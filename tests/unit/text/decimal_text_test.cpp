#include "core/text/decimal_text.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(DecimalText, RoundsAwayConversionNoiseAndWritesFixed) {
    EXPECT_EQ(decimalText(3 * 25.4 / 1000, 15), "0.0762");  // 0.07619999999999999 in binary
    EXPECT_EQ(decimalText(0.0762 * 1000 / 25.4, 15), "3");
    EXPECT_EQ(decimalText(0.5 * 1000 / 25.4, 15), "19.6850393700787");
    EXPECT_EQ(decimalText(2.5e-5, 6), "0.000025");  // no exponent
    EXPECT_EQ(decimalText(1234567.0, 3), "1230000");
    EXPECT_EQ(decimalText(-0.0, 15), "0");
}

}  // namespace
}  // namespace kav
