/*
 * Checks the straight line of constant slope that is drawn from a slope typed as text. The
 * expected points start at zero and rise by one unit of force each, up to 1 m/s in SI or 20
 * inches/s in US units, and one of them carries the label. A table of slopes pins the ends and the
 * label point, and separate tests cover the points between, the text kept as typed and the
 * messages for refused slopes.
 */
#include "core/analysis/linear_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/error.h"

namespace kav {
namespace {

struct LineCase {
    const char* slope;
    bool siUnits;
    std::size_t points;
    double lastVelocity;
    double lastForce;
    // Counts from 1, so it is one more than the force there: at slope 25 in SI, index 3 is the
    // point of 2 N at 2 / 25 = 0.08 m/s.
    std::size_t labelIndex;
    double labelVelocity;
    double labelForce;
};

class LinearLineTest : public ::testing::TestWithParam<LineCase> {};

// Velocities are force / slope exactly as written, so the points compare exactly.
TEST_P(LinearLineTest, PointsAndLabelLieOnForceEqualsSlopeTimesVelocity) {
    const LineCase& c = GetParam();
    const LinearLine line = linearLine(c.slope, c.siUnits);
    ASSERT_EQ(line.vel.size(), c.points);
    ASSERT_EQ(line.force.size(), c.points);
    EXPECT_EQ(line.vel.front(), 0.0);
    EXPECT_EQ(line.force.front(), 0.0);
    EXPECT_EQ(line.vel.back(), c.lastVelocity);
    EXPECT_EQ(line.force.back(), c.lastForce);
    EXPECT_EQ(line.labelIndex, c.labelIndex);
    EXPECT_EQ(line.labelVelocity, c.labelVelocity);
    EXPECT_EQ(line.labelForce, c.labelForce);
    EXPECT_EQ(line.slopeID, c.slope);
}

INSTANTIATE_TEST_SUITE_P(
    SiAndUs, LinearLineTest,
    ::testing::Values(LineCase{"25", true, 26, 1.0, 25.0, 3, 0.08, 2.0},
                      LineCase{"2000", true, 2001, 1.0, 2000.0, 250, 249.0 / 2000, 249.0},
                      LineCase{"25", false, 501, 20.0, 500.0, 125, 4.96, 124.0},
                      LineCase{"4", true, 5, 1.0, 4.0, 1, 0.0, 0.0},
                      LineCase{"0.1", false, 3, 2.0 / 0.1, 2.0, 1, 0.0, 0.0},
                      // A slope that is not whole stops short of 1 m/s: 12 / 12.5.
                      LineCase{"12.5", true, 13, 0.96, 12.0, 2, 0.08, 1.0}),
    [](const ::testing::TestParamInfo<LineCase>& param) {
        // The prefix keeps the two cases of slope 25 apart, since test names must be unique; the
        // dot of "12.5" is replaced because GoogleTest allows no dots in them.
        std::string name = std::string(param.param.siUnits ? "si_" : "us_") + param.param.slope;
        for (char& ch : name) {
            if (ch == '.') {
                ch = '_';
            }
        }
        return name;
    });

TEST(LinearLine, EveryPointHasForceSlopeTimesVelocity) {
    const LinearLine line = linearLine("37.5", false);
    // 37.5 x 20 inches/s = 750 steps of one pound, plus the point at zero.
    ASSERT_EQ(line.vel.size(), 751u);
    for (std::size_t i = 0; i < line.vel.size(); ++i) {
        EXPECT_NEAR(line.force[i], 37.5 * line.vel[i], 1e-12) << "point " << i + 1;
    }
}

TEST(LinearLine, LabelIsTheTextAsTyped) {
    EXPECT_EQ(linearLine("025 ", true).slopeID, "025 ");
    EXPECT_EQ(linearLine("025 ", true).vel.size(), 26u);
}

std::string errorOf(const char* slope, bool siUnits) {
    try {
        linearLine(slope, siUnits);
    } catch (const Error& e) {
        return e.what();
    }
    // Reached when the slope is accepted, so a missing refusal shows up as a failed substring
    // match.
    return "no error";
}

TEST(LinearLine, RefusesSlopesThatCannotBeDrawn) {
    using ::testing::HasSubstr;
    EXPECT_THAT(errorOf("abc", true), HasSubstr("\"abc\" is not a number"));
    EXPECT_THAT(errorOf("", false), HasSubstr("\"\" is not a number"));
    EXPECT_THAT(errorOf("0", true), HasSubstr("greater than 0 N/(m/s)"));
    EXPECT_THAT(errorOf("-25", false), HasSubstr("greater than 0 lbs/(inch/s)"));
    // Just below slope 4, which the table above accepts with five points; 0.09 likewise lies just
    // below the accepted 0.1.
    EXPECT_THAT(errorOf("3.9", true), HasSubstr("smallest slope that can be drawn is 4 N/(m/s)"));
    EXPECT_THAT(errorOf("0.09", false),
                HasSubstr("smallest slope that can be drawn is 0.1 lbs/(inch/s)"));
    EXPECT_THAT(errorOf("1e9", true), HasSubstr("too large to draw"));
}

}  // namespace
}  // namespace kav
