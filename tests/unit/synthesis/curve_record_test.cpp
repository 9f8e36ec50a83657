/*
 * Checks how a damper's curve record is converted to the wheel, with its unit, motion-ratio,
 * area-ratio and gas-force factors, and how a force is looked up just past a given velocity. The
 * conversion tests start from one shared three-point record and change a few of its fields, so the
 * expected numbers can be worked out by hand. The lookup needs no record and runs on two plain
 * vectors.
 */
#include "core/synthesis/curve_record.h"

#include <gtest/gtest.h>

#include "core/synthesis/curve_sampling.h"

namespace kav {
namespace {

CurveRecord sampleRecord() {
    CurveRecord r;
    r.cmpvelocity = {0.0, 0.5, 1.0};
    // 4453.74 N is a thousand times the program's pound of 4.45374 N, so this force comes out as
    // 1000 in US units.
    r.cmpforce = {0.0, 1.0, 4453.74};
    r.rebvelocity = {0.0, 0.25, 1.0};
    r.rebforce = {0.0, -1.0, -4453.74};
    return r;
}

TEST(WheelCurve, UsUnitsUseInchesAndThePoundOfTheProgram) {
    const WheelCurve w = wheelCurve(sampleRecord(), UnitFactors::us());
    EXPECT_EQ(w.compression_velocity[2], 39.37007874015748);
    EXPECT_DOUBLE_EQ(w.compression_force[2], 1000.0);
    EXPECT_DOUBLE_EQ(w.rebound_force[2], -1000.0);
}

TEST(WheelCurve, MotionRatioDoublesVelocitiesAndHalvesForces) {
    CurveRecord r = sampleRecord();
    r.motionratio = 2.0;
    const WheelCurve w = wheelCurve(r, UnitFactors::si());
    EXPECT_EQ(w.compression_velocity, (Vector{0.0, 1.0, 2.0}));
    EXPECT_EQ(w.compression_force, (Vector{0.0, 0.5, 4453.74 / 2}));
    EXPECT_EQ(w.rebound_velocity, (Vector{0.0, 0.5, 2.0}));
    EXPECT_EQ(w.rebound_force, (Vector{0.0, -0.5, -4453.74 / 2}));
}

TEST(WheelCurve, AreaRatioAndGasForceFollowTheDamperAtTheWheel) {
    CurveRecord r = sampleRecord();
    r.compscale = 1.125;  // 36 mm piston without internal shaft against 36 / 12 mm
    r.rebscale = 0.5;
    r.gasforce = 100.0;
    const WheelCurve w = wheelCurve(r, UnitFactors::si());
    EXPECT_DOUBLE_EQ(w.compression_velocity[1], 0.5 / 1.125);
    EXPECT_DOUBLE_EQ(w.compression_force[1], 1.0 * 1.125 + 100.0);
    EXPECT_DOUBLE_EQ(w.rebound_velocity[1], 0.25 / 0.5);
    // The gas force is added with its sign in both branches, so this rebound value is -0.5 + 100 =
    // 99.5.
    EXPECT_DOUBLE_EQ(w.rebound_force[1], -1.0 * 0.5 + 100.0);
}

TEST(FirstSampleAbove, TakesTheFirstStoredSampleStrictlyAbove) {
    const Vector v{0.0, 0.1, 0.05, 0.2, 0.3};
    const Vector f{0.0, 10.0, 5.0, 20.0, 30.0};
    EXPECT_EQ(forceAtFirstSampleAbove(v, f, 0.0), 10.0);   // not the sample at zero
    EXPECT_EQ(forceAtFirstSampleAbove(v, f, 0.1), 20.0);   // strictly above, in stored order
    EXPECT_EQ(forceAtFirstSampleAbove(v, f, 0.04), 10.0);  // lowest position, not nearest
    EXPECT_EQ(forceAtFirstSampleAbove(v, f, 0.3), std::nullopt);
}

}  // namespace
}  // namespace kav
