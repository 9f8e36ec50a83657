// Numbers written with 17 significant digits: the text printf's "%.17g" writes, character for
// character, for the numbers of curves and for every kind of double around them.

#include "core/text/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace kav {
namespace {

std::string printed(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string written(double value) {
    std::string out = "x";  // appended to what is there
    appendNumber17(out, value);
    return out.substr(1);
}

TEST(NumberText, SeventeenDigitsAsPrintfWritesThem) {
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.1,
                            0.5,
                            2.5,
                            10.0,
                            100.0,
                            1e16,
                            1e17,
                            123456789012345678.0,
                            0.0096471944119779565,
                            0.22453039467952779,
                            -1.44928,
                            0.07619999999999999,
                            1e-4,
                            0.000123456789,
                            1e-5,
                            9.9999999999999995e-5,
                            1.5e-5,
                            3.0e-7,
                            1e-300,
                            5e-324,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min(),
                            std::nextafter(1.0, 2.0),
                            std::nextafter(1.0, 0.0),
                            0.99999999999999989,
                            9007199254740993.0,
                            4503599627370497.5,
                            99999999999999999.0,
                            1e22,
                            1e23,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (const double v : cases) {
        EXPECT_EQ(written(v), printed(v)) << printed(v);
    }
}

// Where the decimal exponent changes, the digits carry over (9.99...95 becomes 10.0...) and
// the text changes from fixed to exponent notation: every power of ten from 1e-9 to 1e24,
// the doubles beside it, and those that round up to it in 17 digits; each also halved,
// doubled and negated.
TEST(NumberText, AroundPowersOfTenAsPrintfWritesThem) {
    for (int x = -9; x <= 24; ++x) {
        const double power = std::pow(10.0, x);
        double below = power;
        double above = power;
        for (int step = 0; step < 40; ++step) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 2 * above);
            for (const double v : {power, below, above, below / 2, below * 2}) {
                ASSERT_EQ(written(v), printed(v)) << printed(v);
                ASSERT_EQ(written(-v), printed(-v)) << printed(-v);
            }
        }
    }
}

// Random doubles: any bit pattern, and the magnitudes of velocities and forces.
TEST(NumberText, RandomNumbersAsPrintfWritesThem) {
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> exponent(-8.0, 18.0);
    for (int i = 0; i < 200000; ++i) {
        const double anyBits = std::bit_cast<double>(random());
        const double sign = (random() & 1) != 0 ? -1.0 : 1.0;
        const double ordinary = sign * std::pow(10.0, exponent(random));
        for (const double v : {anyBits, ordinary}) {
            ASSERT_EQ(written(v), printed(v)) << printed(v);
        }
    }
}

}  // namespace
}  // namespace kav
