// The data cursor picks, for a click near a drawn line, the sample nearest the click on the
// line passing nearest, measured on the screen, and names it in the axes' units.

#include "core/display/data_cursor.h"
#include "core/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kav {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

LineSamples samples(const Vector& x, const Vector& y) {
    return {x, y};
}

// Velocities 0 to 10 inches/s across 500 pixels, forces -500 to 500 lbs across 250 pixels.
ClickOnAxes clickAt(double x, double y) {
    return {x, y, 50.0, -0.25};
}

TEST(DataCursor, PicksTheNearestSampleOfTheLinePassingNearest) {
    const Vector x{0, 1, 2, 3, 4};
    const Vector low{0, 100, 200, 300, 400};
    const Vector high{0, 140, 280, 420, 560};
    const std::vector<LineSamples> lines{samples(x, low), samples(x, high)};
    // 2.6 inches/s lies nearer to sample 3 than 2; 250 lbs is 2.5 pixels off the low line
    // there and over 10 pixels off the high one.
    const auto picked = pickSample(lines, clickAt(2.6, 250), 8);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->line, 0u);
    EXPECT_EQ(picked->sample, 3u);
    // Nearer the high line: its sample 1 (at 1.2 inches/s, 164 lbs is 1 pixel under it).
    const auto high1 = pickSample(lines, clickAt(1.2, 164), 8);
    ASSERT_TRUE(high1);
    EXPECT_EQ(high1->line, 1u);
    EXPECT_EQ(high1->sample, 1u);
    // Empty space: 60 pixels and more from either line.
    EXPECT_FALSE(pickSample(lines, clickAt(3, 0), 8));
}

TEST(DataCursor, DistanceIsMeasuredOnTheScreenNotInDataUnits) {
    // In data units (4, 0) is 4 from the line at x = 0 and 2 from the line at y = 2, but on
    // the screen the first is 200 pixels away and the second only 0.5.
    const Vector vertical_x{0, 0};
    const Vector vertical_y{-500, 500};
    const Vector flat_x{0, 10};
    const Vector flat_y{2, 2};
    const std::vector<LineSamples> lines{samples(vertical_x, vertical_y), samples(flat_x, flat_y)};
    const auto picked = pickSample(lines, clickAt(4, 0), 8);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->line, 1u);
}

TEST(DataCursor, SamplesWithoutValueAreGapsNoSegmentCrosses) {
    const Vector x{0, 1, 2, 3, 4};
    const Vector y{0, 0, nan, 0, 0};
    const std::vector<LineSamples> lines{samples(x, y)};
    EXPECT_FALSE(pickSample(lines, clickAt(2, 0), 8));  // 50 pixels from samples 1 and 3
    const auto picked = pickSample(lines, clickAt(1.1, 0), 8);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->sample, 1u);
    // A line that is all gap is never picked; nor is an empty line.
    const Vector gaps{nan, nan};
    const Vector none;
    EXPECT_FALSE(pickSample({samples(gaps, gaps), samples(none, none)}, clickAt(0, 0), 8));
}

TEST(DataCursor, TextNamesTheLineAndValuesInTheAxesUnits) {
    EXPECT_EQ(cursorText(2.5, 312.64, "Velocity (inches/s)", "Force (lbs)",
                         "Curve 3 Compression: C2-S1 LSC30 - HSC19"),
              "Curve 3 Compression: C2-S1 LSC30 - HSC19\n2.5 inches/s\n312.6 lbs");
    EXPECT_EQ(cursorText(0.0635, 1390.6, "Velocity (m/s)", "Force (N)", ""), "0.0635 m/s\n1391 N");
    EXPECT_EQ(cursorValueText(57.333, "% Front"), "57.33 % Front");
    EXPECT_EQ(cursorValueText(-0.5, ""), "-0.5");
}

}  // namespace
}  // namespace kav
