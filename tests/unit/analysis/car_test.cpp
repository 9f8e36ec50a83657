// The car model against numbers worked out by hand: ride rate, critical damping, natural
// frequency, the damping ratio of a force and the target forces with their knee, in SI and
// in US units (where a US engineer works with the weight in pounds over g).

#include "core/analysis/car.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/error.h"

namespace kav {
namespace {

DampingTargets trackTargets(double knee) {
    return {knee, {0.7, 0.35}, {0.9, 0.5}};
}

Car carOf(UnitSystem units, double mass, double wheelRate, std::optional<double> tyreRate,
          double knee) {
    Car car;
    car.units = units;
    for (CornerSpec& c : car.corners) {
        c = {mass, wheelRate, tyreRate, std::nullopt};
    }
    car.targets = trackTargets(knee);
    return car;
}

struct HandCase {
    const char* name;
    Car car;
    double rideRate;         // N/m
    double criticalDamping;  // N s/m
    double frequency;        // Hz
};

// US: pounds of weight over g in inches per second squared (9.80665 / 0.0254) give slugs of
// the inch system, lb s^2/in; c_crit = 2 sqrt(K W / g) in lb s/in, times 4.45374 N per lb
// over 0.0254 m per inch for N s/m.
double usCriticalDamping(double weightLb, double rateLbPerIn) {
    const double gInches = 9.80665 / 0.0254;
    return 2.0 * std::sqrt(rateLbPerIn * weightLb / gInches) * 4.45374 / 0.0254;
}

TEST(CarModel, RideRateCriticalDampingAndFrequencyAsWorkedOutByHand) {
    const double inSeries = 30.0 * 250.0 / 280.0 * 1000.0;  // 26785.71 N/m
    const HandCase cases[] = {
        {"SI, rigid tyre", carOf(UnitSystem::SI, 300, 30, std::nullopt, 0.05), 30000.0, 6000.0,
         10.0 / (2.0 * std::numbers::pi)},
        {"SI, tyre 250 N/mm", carOf(UnitSystem::SI, 300, 30, 250.0, 0.05), inSeries,
         2.0 * std::sqrt(inSeries * 300.0), std::sqrt(inSeries / 300.0) / (2.0 * std::numbers::pi)},
        {"US, rigid tyre", carOf(UnitSystem::US, 660, 171, std::nullopt, 2.0),
         171.0 * 4.45374 / 0.0254, usCriticalDamping(660, 171),
         std::sqrt(171.0 / (660.0 / (9.80665 / 0.0254))) / (2.0 * std::numbers::pi)},
        {"US, tyre 1400 lb/in", carOf(UnitSystem::US, 660, 171, 1400.0, 2.0),
         171.0 * 1400.0 / 1571.0 * 4.45374 / 0.0254, usCriticalDamping(660, 171.0 * 1400 / 1571),
         std::sqrt(171.0 * 1400 / 1571 / (660.0 / (9.80665 / 0.0254))) / (2.0 * std::numbers::pi)},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (Corner corner : allCorners) {
            const CornerModel m = cornerModel(c.car, corner);
            EXPECT_NEAR(rideRate(m), c.rideRate, 1e-9 * c.rideRate);
            EXPECT_NEAR(criticalDamping(m), c.criticalDamping, 1e-9 * c.criticalDamping);
            EXPECT_NEAR(naturalFrequency(m), c.frequency, 1e-9 * c.frequency);
        }
    }
}

TEST(CarModel, DampingRatioOfAForceIsItsShareOfCriticalDamping) {
    const CornerModel si =
        cornerModel(carOf(UnitSystem::SI, 300, 30, std::nullopt, 0.05), Corner::LF);
    ASSERT_NEAR(criticalDamping(si), 6000.0, 1e-9);
    EXPECT_NEAR(*dampingRatio(210.0, 0.05, criticalDamping(si)), 0.7, 1e-12);
    EXPECT_NEAR(*dampingRatio(-210.0, 0.05, criticalDamping(si)), 0.7, 1e-12);  // rebound
    EXPECT_FALSE(dampingRatio(12.0, 0.0, 6000.0));                              // at rest: no ratio
    EXPECT_FALSE(dampingRatio(12.0, -0.1, 6000.0));

    // US: 100 lbs at 2 in/s on 660 lb and 171 lb/in is 100 / (c_crit[lb s/in] 2).
    const CornerModel us =
        cornerModel(carOf(UnitSystem::US, 660, 171, std::nullopt, 2), Corner::RR);
    const double cUs = usCriticalDamping(660, 171) * 0.0254 / 4.45374;  // lb s/in
    EXPECT_NEAR(*dampingRatio(100.0 * 4.45374, 2.0 * 0.0254, criticalDamping(us)),
                100.0 / (cUs * 2.0), 1e-12);
}

// The same car written in SI and in US gives the same critical damping: the mass factor is
// the program's pound-force over g, 4.45374 / 9.80665 kg per lb.
TEST(CarModel, TheSameCarInEitherUnitsHasTheSameCriticalDamping) {
    const Car si = carOf(UnitSystem::SI, 250, 30, 250.0, 0.05);
    const Car us = carInUnits(si, UnitSystem::US);
    EXPECT_EQ(us.units, UnitSystem::US);
    EXPECT_NEAR(us.corners[0].sprungMass, 550.47274874599, 1e-9);  // 250 / 0.454155089
    EXPECT_NEAR(us.corners[0].wheelRate, 30000.0 / (4.45374 * 39.37007874015748), 1e-9);
    EXPECT_NEAR(us.targets->knee, 0.05 * 39.37007874015748, 1e-12);
    EXPECT_EQ(us.targets->bump, si.targets->bump);  // ratios have no unit
    const CornerModel a = cornerModel(si, Corner::LF), b = cornerModel(us, Corner::LF);
    EXPECT_NEAR(criticalDamping(a), criticalDamping(b), 1e-9 * criticalDamping(a));
    EXPECT_NEAR(b.targets.knee, 0.05, 1e-15);
    const Car back = carInUnits(us, UnitSystem::SI);
    EXPECT_NEAR(back.corners[3].sprungMass, 250.0, 1e-12);
    EXPECT_NEAR(*back.corners[3].tyreRate, 250.0, 1e-12);
}

// c_crit 6000 N s/m; bump 0.7 up to 0.05 m/s, then 0.35; rebound 0.9, then 0.5.
TEST(CarModel, TargetForcesBendAtTheKnee) {
    const CornerModel m =
        cornerModel(carOf(UnitSystem::SI, 300, 30, std::nullopt, 0.05), Corner::LR);
    struct Row {
        double velocity, bump, rebound;
    };
    const Row rows[] = {
        {0.0, 0.0, 0.0},
        {0.025, 105.0, -135.0},
        {0.05, 210.0, -270.0},                   // the knee: both pieces meet
        {0.1, 210.0 + 105.0, -(270.0 + 150.0)},  // 0.05 m/s more at 0.35 and 0.5
        {0.3, 210.0 + 525.0, -(270.0 + 750.0)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.velocity);
        EXPECT_NEAR(targetForce(m, DamperBranch::compression, r.velocity), r.bump, 1e-9);
        EXPECT_NEAR(targetForce(m, DamperBranch::rebound, r.velocity), r.rebound, 1e-9);
    }
}

TEST(CarModel, CornerNamesAndTargetsOfTheirOwn) {
    for (Corner c : allCorners) {
        EXPECT_EQ(cornerOfName(cornerName(c)), c);
    }
    EXPECT_FALSE(cornerOfName("lf"));
    EXPECT_FALSE(cornerOfName("FL"));
    Car car = carOf(UnitSystem::SI, 300, 30, std::nullopt, 0.05);
    car.corner(Corner::RR).targets = DampingTargets{0.08, {0.6, 0.3}, {0.8, 0.4}};
    EXPECT_EQ(cornerModel(car, Corner::RR).targets.knee, 0.08);
    EXPECT_EQ(cornerModel(car, Corner::LR).targets.knee, 0.05);
    car.targets.reset();
    EXPECT_EQ(cornerModel(car, Corner::RR).targets.bump.low, 0.6);
    EXPECT_THROW(cornerModel(car, Corner::LF), Error);
}

}  // namespace
}  // namespace kav
