/*
 * Checks how axis limits are converted between inches/s and lbs and m/s and N, and how they read
 * as text. Velocities keep their decimals while forces are rounded to whole numbers, so a force
 * limit comes back from a round trip only because the second rounding absorbs the first.
 */
#include "core/display/limit_conversion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kav {
namespace {

AxisLimitTexts texts(const char* xmin, const char* xmax, const char* ymin, const char* ymax) {
    return {xmin, xmax, ymin, ymax};
}

void expectTexts(const AxisLimitTexts& actual, const AxisLimitTexts& expected) {
    EXPECT_EQ(actual.xmin, expected.xmin);
    EXPECT_EQ(actual.xmax, expected.xmax);
    EXPECT_EQ(actual.ymin, expected.ymin);
    EXPECT_EQ(actual.ymax, expected.ymax);
}

TEST(LimitConversion, StartUpLimitsGoToSiAndBack) {
    const AxisLimits si = limitsToSi({0, 10, -500, 500});
    expectTexts(limitTexts(si), texts("0", "0.254", "-2227", "2227"));  // 2226.87 rounds up
    // The fields are read back from their texts, as the next action's preamble does.
    const AxisLimits us = limitsToUs({0, 0.254, -2227, 2227});
    expectTexts(limitTexts(us), texts("0", "10", "-500", "500"));  // 500.03 rounds down
}

TEST(LimitConversion, VelocitiesKeepTheirDecimals) {
    EXPECT_EQ(limitText(velocityLimitToSi(500)), "12.7");
    EXPECT_EQ(limitText(velocityLimitToUs(12.7)), "500");
    EXPECT_EQ(limitText(velocityLimitToUs(0.254)), "10");
    EXPECT_EQ(limitText(velocityLimitToSi(3)), "0.0762");
    EXPECT_EQ(limitText(velocityLimitToSi(-12.5)), "-0.3175");
}

TEST(LimitConversion, VelocitiesAreNotRoundedAndKeepTheOperationOrder) {
    // Exact equality fixes the order of the operations: multiplying by a precomputed 25.4 / 1000
    // could differ in the last bit.
    EXPECT_EQ(velocityLimitToSi(3), 3 * 25.4 / 1000);
    EXPECT_EQ(velocityLimitToUs(0.5), 0.5 * 1000 / 25.4);
    EXPECT_NE(velocityLimitToUs(0.5), std::round(velocityLimitToUs(0.5)));
}

TEST(LimitConversion, ForcesRoundToWholeNumbersHalvesAwayFromZero) {
    EXPECT_EQ(forceLimitToUs(1), 0.0);      // 0.22 lbs
    EXPECT_EQ(forceLimitToSi(-0.5), -2.0);  // -2.22687 N
    EXPECT_EQ(forceLimitToUs(-2227), -500.0);
    // 4.45374 * 0.5 lbs is 2.22687 N; half of 4.45374 N is exactly half a pound.
    EXPECT_EQ(forceLimitToUs(4.45374 / 2), 1.0);
    EXPECT_EQ(forceLimitToUs(-4.45374 / 2), -1.0);
    // -1 N is about -0.22 lbs, which std::round would turn into negative zero. That compares equal
    // to 0.0, so only the text can show the sign.
    EXPECT_EQ(limitText(forceLimitToUs(-1)), "0");  // never "-0"
}

}  // namespace
}  // namespace kav
