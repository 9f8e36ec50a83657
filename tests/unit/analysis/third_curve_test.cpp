#include "core/analysis/third_curve.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/error.h"
#include "error_of.h"

namespace kav {
namespace {

using ::testing::HasSubstr;

// Raw curves in m/s and N; with SI units, area ratio 1 and motion ratio 1 the wheel curve is
// the raw curve. The stored wheel fields are filled as a curve made in SI would have them.
CurveRecord record(Vector cv, Vector cf, Vector rv, Vector rf) {
    CurveRecord r;
    r.cmpvelocity = std::move(cv);
    r.cmpforce = std::move(cf);
    r.rebvelocity = std::move(rv);
    r.rebforce = std::move(rf);
    const WheelCurve w = wheelCurve(r, UnitFactors::si());
    r.compression_velocity = w.compression_velocity;
    r.compression_force = w.compression_force;
    r.rebound_velocity = w.rebound_velocity;
    r.rebound_force = w.rebound_force;
    return r;
}

CurveRecord primaryDamper() {
    return record({0, 0.0015, 0.1, 0.35}, {0, 10, 100, 400}, {0, 0.002, 0.2, 0.4},
                  {0, -20, -200, -600});
}

CurveRecord thirdDamper() {
    return record({0, 0.05, 0.31}, {0, 40, 300}, {0, 0.1, 0.5}, {0, -50, -500});
}

TEST(AddThird, PrimaryPlusHalfTheThirdAtTheFirstSampleAbove) {
    const ThirdCurveSum s = add3rd(primaryDamper(), 1, thirdDamper(), 2, false);
    ASSERT_EQ(s.cmp_vel.size(), 300u);
    ASSERT_EQ(s.totalrforce.size(), 300u);
    EXPECT_DOUBLE_EQ(s.cmp_vel[0], 0.001);  // the first sample is one step, not zero
    EXPECT_DOUBLE_EQ(s.cmp_vel[299], 0.3);
    EXPECT_EQ(s.reb_vel, s.cmp_vel);
    // 0.001 m/s: primary 10 N at 0.0015, third 40 N at 0.05.
    EXPECT_EQ(s.totalcforce[0], 10 + 40 / 2.0);
    EXPECT_EQ(s.totalrforce[0], -20 - 50 / 2.0);
    // 0.002 m/s: the primary's rebound sample at exactly 0.002 is not above it.
    EXPECT_EQ(s.totalcforce[1], 100 + 40 / 2.0);
    EXPECT_EQ(s.totalrforce[1], -200 - 50 / 2.0);
    EXPECT_EQ(s.reb_forceprime[1], -200);
    EXPECT_EQ(s.reb_force3rd[1], -50);
    // 0.3 m/s, the last sample.
    EXPECT_EQ(s.totalcforce[299], 400 + 300 / 2.0);
    EXPECT_EQ(s.totalrforce[299], -600 - 500 / 2.0);
}

// Curves made in SI, "Add 3rd" pressed in US units: both the step and the curves are in
// inches/s and lbs, so the sum runs to 12 inches/s (0.3048 m/s) without a mismatch.
TEST(AddThird, CurvesMadeInSiAreSampledInTheUnitsNowInForce) {
    CurveRecord third = thirdDamper();
    third.motionratio = 2;  // wheel velocities doubled, forces halved
    const ThirdCurveSum s = add3rd(primaryDamper(), 1, third, 2, true);
    ASSERT_EQ(s.cmp_vel.size(), 300u);
    EXPECT_DOUBLE_EQ(s.cmp_vel[0], 0.04);
    EXPECT_DOUBLE_EQ(s.cmp_vel[299], 12);
    const double lbs = 4.45374;
    // 0.04 inches/s = 0.001016 m/s: primary at 0.0015 m/s, third at 0.05 m/s damper velocity.
    EXPECT_NEAR(s.totalcforce[0], (10 + 40 / 2.0 / 2) / lbs, 1e-12);
    // 12 inches/s: the primary at 0.35 m/s (13.8 inches/s) in compression and 0.4 m/s in
    // rebound; the third's rebound sample at 0.1 m/s is 7.9 inches/s at the wheel, not above,
    // so its 0.5 m/s sample is taken.
    EXPECT_NEAR(s.totalcforce[299], (400 + 300 / 2.0 / 2) / lbs, 1e-12);
    EXPECT_NEAR(s.totalrforce[299], (-600 - 500 / 2.0 / 2) / lbs, 1e-12);
}

using testing::errorOf;

TEST(AddThird, ACurveThatEndsTooSoonIsNamedAndNothingIsReturned) {
    const CurveRecord shortThird =
        record({0, 0.05, 0.31}, {0, 40, 300}, {0, 0.1, 0.25}, {0, -50, -250});
    const std::string message = errorOf([&] { add3rd(primaryDamper(), 1, shortThird, 2, false); });
    EXPECT_THAT(message, HasSubstr("curve 2 (third damper)"));
    EXPECT_THAT(message, HasSubstr("no rebound sample above 0.25 m/s"));
    EXPECT_THAT(message, HasSubstr("largest rebound velocity is 0.25 m/s"));
    EXPECT_THAT(message, HasSubstr("up to 0.3 m/s"));
}

TEST(AddThird, ThePrimaryCompressionCurveIsNamedInUsUnits) {
    const CurveRecord shortPrimary =
        record({0, 0.0015, 0.254}, {0, 10, 100}, {0, 0.002, 0.4}, {0, -20, -600});
    const std::string message = errorOf([&] { add3rd(shortPrimary, 4, thirdDamper(), 5, true); });
    EXPECT_THAT(message, HasSubstr("curve 4 (primary damper) has no compression sample above "
                                   "10 inches/s"));
    EXPECT_THAT(message, HasSubstr("largest compression velocity is 10 inches/s"));
    EXPECT_THAT(message, HasSubstr("up to 12 inches/s"));
}

TEST(AddThird, TakesTheTwoLatestStoredCurves) {
    CurveRecord first = primaryDamper();
    first.cmpforce = {0, 1000, 1000, 1000};  // would show if curve 1 were used
    const std::vector<CurveRecord> plotdata{first, primaryDamper(), thirdDamper(), primaryDamper()};
    // counter 4: curves 1 to 3 are stored; record 4 was cleared from the plot.
    const ThirdCurveSum s = add3rd(plotdata, 4, false);
    const ThirdCurveSum expected = add3rd(primaryDamper(), 2, thirdDamper(), 3, false);
    EXPECT_EQ(s.totalcforce, expected.totalcforce);
    EXPECT_EQ(s.totalrforce, expected.totalrforce);
}

TEST(AddThird, NeedsTwoStoredCurves) {
    const std::vector<CurveRecord> plotdata{primaryDamper(), thirdDamper()};
    EXPECT_THAT(errorOf([&] { add3rd(plotdata, 2, false); }),
                HasSubstr("needs two stored curves, the primary damper and then the third "
                          "damper; 1 curve is stored"));
    EXPECT_THAT(errorOf([&] { add3rd(plotdata, 1, true); }), HasSubstr("0 curves are stored"));
    EXPECT_THAT(errorOf([&] { add3rd(plotdata, 4, true); }), HasSubstr("curve 3 is not stored"));
}

}  // namespace
}  // namespace kav
