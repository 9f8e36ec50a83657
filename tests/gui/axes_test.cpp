// Axes without fixed limits fit them to everything drawn, whenever the limits are looked at.

#include <gtest/gtest.h>

#include "platform/axes.h"

namespace kav::platform {
namespace {

TEST(Axes, AutomaticLimitsCoverEveryLineDrawnSoFar) {
    Axes axes("test", nullptr);
    axes.plot({0, 1, 2}, {0, 10, 20}, LineSpec::parse("b"));
    EXPECT_EQ(axes.xLimits(), QCPRange(0, 2));
    axes.hold(true);
    axes.plot({0.5, 4}, {-5, 8}, LineSpec::parse("r"));
    EXPECT_EQ(axes.xLimits(), QCPRange(0, 4));
    EXPECT_EQ(axes.yLimits(), QCPRange(-5, 20));
    axes.plot({1, 6}, {0, 50}, LineSpec::parse("k"));
    // Fixing the velocity range keeps the force range fitted to all three lines.
    axes.setXLimits(0, 3);
    EXPECT_EQ(axes.xLimits(), QCPRange(0, 3));
    EXPECT_EQ(axes.yLimits(), QCPRange(-5, 50));
    // Limits once fixed stay when more is drawn; emptying keeps them too.
    axes.plot({0, 100}, {0, 1000}, LineSpec::parse("g"));
    axes.empty();
    EXPECT_EQ(axes.yLimits(), QCPRange(-5, 50));
    // A replacing plot drops the fixed limits and fits the new line alone.
    axes.hold(false);
    axes.plot({2, 3}, {7, 9}, LineSpec::parse("b"));
    EXPECT_EQ(axes.xLimits(), QCPRange(2, 3));
    EXPECT_EQ(axes.yLimits(), QCPRange(7, 9));
}

TEST(Axes, LimitsFittedBeforeEmptyingStay) {
    Axes axes("test", nullptr);
    axes.plot({0, 1}, {0, 1}, LineSpec::parse("b"));
    axes.hold(true);
    axes.plot({0, 3}, {0, 7}, LineSpec::parse("b"));
    axes.empty();  // no look at the limits in between
    EXPECT_EQ(axes.xLimits(), QCPRange(0, 3));
    EXPECT_EQ(axes.yLimits(), QCPRange(0, 7));
}

}  // namespace
}  // namespace kav::platform
