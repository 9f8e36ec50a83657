// What the finder says beside its lists: the reach of the combinations it left out, and a
// finding moved between the unit systems.

#include "core/analysis/finder_report.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(FinderReport, TheReachIsWrittenWithFourDigitsRoundedDown) {
    // A range cut at the written number must still hold the curve that reaches the velocity.
    const struct {
        double reach;
        const char* text;
    } cases[] = {
        {15.9687, "15.96"},   {15.96, "15.96"}, {0.405599, "0.4055"}, {100.0, "100"},
        {123456.7, "123400"}, {0.0, "0"},       {-3.0, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reachText(c.reach), c.text) << c.reach;
        EXPECT_LE(reachCut(c.reach), std::max(c.reach, 0.0)) << c.reach;
    }
}

TEST(FinderReport, TheReachLineCountsWhatWasLeftOutAndTheCutRanksBothBranches) {
    FinderResult r;
    r.compression.combinations = 33408;
    r.compression.skipped.notReaching = 12410;
    r.compression.skipped.missingData = 1200;
    r.compression.largestTargetVelocity = 16.5;
    r.compression.farthestReach = 15.9687;
    r.rebound.combinations = 900;
    r.rebound.skipped.notReaching = 3;
    r.rebound.largestTargetVelocity = 16.5;
    r.rebound.farthestReach = 12.25;
    EXPECT_EQ(reachLine(r.compression, "compression", UnitSystem::US),
              "12,410 of 33,408 compression combinations stop below 16.5 inches/s (the "
              "farthest reaches 15.96)");
    EXPECT_EQ(otherSkipReasons(r.compression.skipped), "1,200 without data");
    // Cut at the nearer of the two reaches, the farthest of each branch's left-out ones is in.
    EXPECT_EQ(limitToReach(r), 12.25);
    r.rebound.skipped.notReaching = 0;
    EXPECT_EQ(reachLine(r.rebound, "rebound", UnitSystem::US), "");
    EXPECT_EQ(limitToReach(r), 15.9687);
}

TEST(FinderReport, ASwitchOfUnitsConvertsScoresAndReaches) {
    FinderResult r;
    r.compression.best = {{1, 2, 3, 4, 2.0, 5.0}};
    r.compression.largestTargetVelocity = 10.0;  // inches/s
    r.compression.farthestReach = 8.0;
    r.rebound.best = {{4, 3, 2, 1, 1.5, 3.0}};
    const FinderResult si = convertedFinding(r, UnitSystem::US, UnitSystem::SI);
    const double tolerance = 1e-12;
    EXPECT_NEAR(si.compression.best[0].rms, 2.0 * 4.45374, tolerance);
    EXPECT_NEAR(si.compression.best[0].maxDifference, 5.0 * 4.45374, tolerance);
    EXPECT_NEAR(si.rebound.best[0].rms, 1.5 * 4.45374, tolerance);
    EXPECT_NEAR(si.compression.largestTargetVelocity, 0.254, tolerance);
    EXPECT_NEAR(si.compression.farthestReach, 0.2032, tolerance);
    EXPECT_EQ(si.compression.best[0].valve, 1);

    const std::vector<CompleteSetup> setups{{r.compression.best[0], r.rebound.best[0], 4.0, 6.0}};
    const std::vector<CompleteSetup> back = convertedSetups(
        convertedSetups(setups, UnitSystem::US, UnitSystem::SI), UnitSystem::SI, UnitSystem::US);
    EXPECT_NEAR(convertedSetups(setups, UnitSystem::US, UnitSystem::SI)[0].rms, 4.0 * 4.45374,
                tolerance);
    EXPECT_NEAR(back[0].maxDifference, 6.0, tolerance);
    EXPECT_NEAR(back[0].rebound.rms, 1.5, tolerance);
}

}  // namespace
}  // namespace kav
