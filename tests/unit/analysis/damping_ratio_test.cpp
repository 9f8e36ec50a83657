// Damping ratios of stored curves and the car's target lines: the numbers the damping-ratio
// view draws and the target points the finder is given.

#include "core/analysis/damping_ratio.h"

#include <gtest/gtest.h>

#include <vector>

namespace kav {
namespace {

// c_crit 6000 N s/m: 300 kg on 30 N/mm; the knee at 0.05 m/s.
CornerModel sixThousand() {
    CornerModel m;
    m.massKg = 300.0;
    m.wheelRate = 30000.0;
    m.targets = {0.05, {0.7, 0.35}, {0.9, 0.5}};
    return m;
}

// Raw values that are the wheel values in SI (area ratio 1, no gas force, motion ratio 1),
// except `motionRatio`, which moves the wheel curve away from the raw one.
CurveRecord recordOf(Vector v, Vector f, Vector rv, Vector rf, double motionRatio = 1.0) {
    CurveRecord r;
    r.cmpvelocity = std::move(v);
    r.cmpforce = std::move(f);
    r.rebvelocity = std::move(rv);
    r.rebforce = std::move(rf);
    r.motionratio = motionRatio;
    return r;
}

TEST(DampingRatio, OfEverySampleAboveRestInTheDisplayUnits) {
    const CurveRecord r = recordOf({0, 0.05, 0.1}, {0, 210, 300}, {0, 0.05}, {0, -270});
    for (UnitSystem display : {UnitSystem::SI, UnitSystem::US}) {
        SCOPED_TRACE(systemName(display));
        const double perMs = UnitFactors::of(display).velocity;
        const DampingRatioCurve c = dampingRatioCurve(r, sixThousand(), display);
        ASSERT_EQ(c.bump.velocity.size(), 2u);  // the sample at rest has no ratio
        EXPECT_DOUBLE_EQ(c.bump.velocity[0], 0.05 * perMs);
        EXPECT_NEAR(c.bump.ratio[0], 0.7, 1e-12);
        EXPECT_NEAR(c.bump.ratio[1], 0.5, 1e-12);
        ASSERT_EQ(c.rebound.ratio.size(), 1u);
        EXPECT_NEAR(c.rebound.ratio[0], 0.9, 1e-12);  // rebound ratios are positive
    }
}

// Motion ratio 2: the wheel moves twice the damper's distance with half its force, so the
// same damper is a quarter of the ratio at the wheel.
TEST(DampingRatio, IsThatOfTheWheelCurve) {
    const CurveRecord r = recordOf({0, 0.05}, {0, 840}, {0, 0.05}, {0, -840}, 2.0);
    const DampingRatioCurve c = dampingRatioCurve(r, sixThousand(), UnitSystem::SI);
    EXPECT_DOUBLE_EQ(c.bump.velocity[0], 0.1);
    EXPECT_NEAR(c.bump.ratio[0], 420.0 / (6000.0 * 0.1), 1e-12);
}

TEST(DampingRatio, TheViewTakesTheStoredCurvesOnly) {
    const CurveRecord r = recordOf({0, 0.05}, {0, 210}, {0, 0.05}, {0, -210});
    const std::vector<CurveRecord> plotdata(14, r);
    const std::vector<DampingRatioCurve> view =
        dampingRatioCurves(plotdata, 4, sixThousand(), UnitSystem::US);
    ASSERT_EQ(view.size(), 3u);
    EXPECT_EQ(view[2].number, 3);
    EXPECT_TRUE(dampingRatioCurves(plotdata, 1, sixThousand(), UnitSystem::US).empty());
}

// 50 velocities above vmin up to vmax (inches/s), forces in lbs; bump 0.7 c_crit v up to the
// knee (0.05 m/s, 1.9685 inches/s), rebound negative.
TEST(DampingRatio, SampledTargetForTheFinder) {
    const double perMs = UnitFactors::us().velocity, lbs = UnitFactors::us().force;
    const std::vector<TargetPoint> bump =
        sampledTarget(sixThousand(), DamperBranch::compression, UnitFactors::us(), 0.5, 10.5, 50);
    ASSERT_EQ(bump.size(), 50u);
    EXPECT_DOUBLE_EQ(bump[0].velocity, 0.7);
    EXPECT_DOUBLE_EQ(bump[49].velocity, 10.5);
    EXPECT_NEAR(bump[0].force, 6000.0 * 0.7 * (0.7 / perMs) / lbs, 1e-9);
    const double v = 10.5 / perMs;
    EXPECT_NEAR(bump[49].force, 6000.0 * (0.7 * 0.05 + 0.35 * (v - 0.05)) / lbs, 1e-9);
    const std::vector<TargetPoint> rebound =
        sampledTarget(sixThousand(), DamperBranch::rebound, UnitFactors::si(), 0.0, 0.25, 50);
    EXPECT_DOUBLE_EQ(rebound[9].velocity, 0.05);
    EXPECT_NEAR(rebound[9].force, -270.0, 1e-9);
}

TEST(DampingRatio, TargetLinesBendAtTheKnee) {
    const std::vector<TargetPoint> line =
        targetForceLine(sixThousand(), DamperBranch::compression, UnitSystem::SI, 0.3);
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line[1].velocity, 0.05);
    EXPECT_NEAR(line[1].force, 210.0, 1e-9);
    EXPECT_NEAR(line[2].force, 210.0 + 6000.0 * 0.35 * 0.25, 1e-9);
    // A plot that ends below the knee: one straight piece.
    EXPECT_EQ(targetForceLine(sixThousand(), DamperBranch::rebound, UnitSystem::SI, 0.04).size(),
              2u);

    const RatioLine ratio =
        targetRatioLine(sixThousand(), DamperBranch::rebound, UnitSystem::US, 10.0, 10);
    ASSERT_EQ(ratio.velocity.size(), 11u);  // ten steps and the knee
    EXPECT_NEAR(ratio.velocity[1], 0.05 * UnitFactors::us().velocity, 1e-12);
    EXPECT_NEAR(ratio.ratio[0], 0.9, 1e-12);
    EXPECT_NEAR(ratio.ratio[1], 0.9, 1e-12);
    const double v = 10.0 / UnitFactors::us().velocity;
    EXPECT_NEAR(ratio.ratio.back(), (0.9 * 0.05 + 0.5 * (v - 0.05)) / v, 1e-12);
    EXPECT_NEAR(targetRatio(sixThousand(), DamperBranch::compression, 0.1), 0.525, 1e-12);
}

// The ratios kept between drawings are those of the curve as it is now: whatever they are
// made of changes, the curve is computed anew; nothing changed, they are the ones kept.
TEST(DampingRatio, KeptRatiosFollowEveryChangeOfTheirCurve) {
    const CurveRecord original =
        recordOf({0, 0.05, 0.1}, {0, 210, 300}, {0, 0.05, 0.1}, {0, -270, -400});
    struct Case {
        const char* change;
        void (*apply)(CurveRecord&, CornerModel&, UnitSystem&);
    };
    const Case cases[] = {
        {"a bump force", [](CurveRecord& r, CornerModel&, UnitSystem&) { r.cmpforce[1] = 240; }},
        {"a bump velocity",
         [](CurveRecord& r, CornerModel&, UnitSystem&) { r.cmpvelocity[2] = 0.2; }},
        {"a rebound force",
         [](CurveRecord& r, CornerModel&, UnitSystem&) { r.rebforce[2] = -500; }},
        {"a rebound velocity",
         [](CurveRecord& r, CornerModel&, UnitSystem&) { r.rebvelocity[1] = 0.04; }},
        {"one more sample",
         [](CurveRecord& r, CornerModel&, UnitSystem&) {
             r.cmpvelocity.push_back(0.2);
             r.cmpforce.push_back(350);
         }},
        {"the bump piston", [](CurveRecord& r, CornerModel&, UnitSystem&) { r.compscale = 1.5; }},
        {"the rebound piston", [](CurveRecord& r, CornerModel&, UnitSystem&) { r.rebscale = 0.8; }},
        {"the gas force", [](CurveRecord& r, CornerModel&, UnitSystem&) { r.gasforce = 100; }},
        {"the motion ratio",
         [](CurveRecord& r, CornerModel&, UnitSystem&) { r.motionratio = 1.4; }},
        {"the corner's mass", [](CurveRecord&, CornerModel& c, UnitSystem&) { c.massKg = 250; }},
        {"the units", [](CurveRecord&, CornerModel&, UnitSystem& u) { u = UnitSystem::US; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        DampingRatioCache kept;
        const DampingRatioCurve& before = kept.ratios(3, original, sixThousand(), UnitSystem::SI);
        const DampingRatioCurve copyBefore = before;
        // Asked again with the same curve: the same ratios, not computed again.
        EXPECT_EQ(&kept.ratios(3, original, sixThousand(), UnitSystem::SI), &before);

        CurveRecord changed = original;
        CornerModel corner = sixThousand();
        UnitSystem display = UnitSystem::SI;
        c.apply(changed, corner, display);
        const DampingRatioCurve fresh = dampingRatioCurve(changed, corner, display);
        const DampingRatioCurve& now = kept.ratios(3, changed, corner, display);
        EXPECT_EQ(now.bump.velocity, fresh.bump.velocity);
        EXPECT_EQ(now.bump.ratio, fresh.bump.ratio);
        EXPECT_EQ(now.rebound.velocity, fresh.rebound.velocity);
        EXPECT_EQ(now.rebound.ratio, fresh.rebound.ratio);
        // The change shows in what is drawn: the ratios or the velocities they stand at.
        EXPECT_TRUE(now.bump.ratio != copyBefore.bump.ratio ||
                    now.rebound.ratio != copyBefore.rebound.ratio ||
                    now.bump.velocity != copyBefore.bump.velocity);
    }
}

// Each place keeps its own curve: a curve stored under another number leaves them alone.
TEST(DampingRatio, KeptRatiosPerPlace) {
    const CurveRecord soft = recordOf({0, 0.05}, {0, 210}, {0, 0.05}, {0, -270});
    const CurveRecord firm = recordOf({0, 0.05}, {0, 420}, {0, 0.05}, {0, -540});
    DampingRatioCache kept;
    const DampingRatioCurve& first = kept.ratios(0, soft, sixThousand(), UnitSystem::SI);
    const DampingRatioCurve& second = kept.ratios(1, firm, sixThousand(), UnitSystem::SI);
    EXPECT_NEAR(first.bump.ratio[0], 0.7, 1e-12);
    EXPECT_NEAR(second.bump.ratio[0], 1.4, 1e-12);
    EXPECT_EQ(&kept.ratios(0, soft, sixThousand(), UnitSystem::SI), &first);
    EXPECT_NEAR(kept.ratios(0, soft, sixThousand(), UnitSystem::SI).rebound.ratio[0], 0.9, 1e-12);
}

}  // namespace
}  // namespace kav
