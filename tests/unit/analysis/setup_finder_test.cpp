// The set-up finder against Plot's own synthesis: its best combinations and their scores must
// be those of scoring every combination through synthesizeBranch (findSetupsByBruteForce), on
// the sample data and on a randomly perturbed copy, whose curves are no longer the smooth
// model curves that the finder's bounds were first measured on.

#include "core/analysis/setup_finder.h"
#include "core/formats/valving_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/brute_force_request.h"
#include "analysis/sample_popups.h"
#include "core/matfile/matfile.h"
#include "make-workdir/sample_data.h"

namespace kav {
namespace {

// The force of a wheel curve at the force table's velocities, as target points.
std::vector<TargetPoint> sampled(const Vector& velocity, const Vector& force) {
    std::vector<TargetPoint> out;
    // The result of forceAtVelocity is dereferenced unchecked, so the curve passed in must have a
    // force at each of these velocities, up to 10.
    for (double v : {1.0, 2.0, 3.0, 5.0, 10.0}) {
        out.push_back({v, *forceAtVelocity(velocity, force, v)});
    }
    return out;
}

// Starts from the full popups, 5 valves x 3 springs x 36 high-speed x 45 low-speed items = 24300
// combinations a branch. The range takes in velocities 0 to 10, so a test with target points above
// 10 has to raise maxVelocity or they are left out.
FinderRequest requestFor(std::vector<TargetPoint> compression, std::vector<TargetPoint> rebound) {
    FinderRequest r;
    r.compression = sample::popups("C");
    r.rebound = sample::popups("R");
    r.compressionTarget = std::move(compression);
    r.reboundTarget = std::move(rebound);
    r.minVelocity = 0.0;
    r.maxVelocity = 10.0;
    return r;
}

// ---- a randomly perturbed copy of the sample data ----

mat::Value records(const std::vector<Vector>& data) {
    // Builds a 1-by-n struct array with the one field "data". The order of the vectors is kept, so
    // the vector for adjuster position k becomes record k.
    std::vector<std::vector<mat::Value>> elements;
    for (const Vector& d : data) {
        elements.push_back({mat::Value::row(d)});
    }
    return mat::Value::structArray(1, data.size(), {"data"}, std::move(elements));
}

// Every measured force moved by up to 1 % at random, every velocity by up to 0.5 %.
sample::Curve perturbed(sample::Curve c, std::mt19937& random) {
    // The curve is taken by value but the generator by reference, so each call draws new noise.
    // The loop starts at 1, which leaves the first point of the curve as it was.
    std::uniform_real_distribution<double> force(-0.01, 0.01);
    std::uniform_real_distribution<double> velocity(-0.005, 0.005);
    for (std::size_t i = 1; i < c.force.size(); ++i) {
        c.force[i] *= 1.0 + force(random);
        c.velocity[i] *= 1.0 + velocity(random);
    }
    return c;
}

struct Data {
    ValvingMatrix matrix;
    BleedData bleed;
};

// The cell array is valves by springs and is filled column by column, so the cells must arrive
// with the valve running fastest within each spring, as the loops of perturbedData supply them.
ValvingTable table(const std::vector<std::vector<Vector>>& cells, const char* name) {
    std::vector<mat::Value> values;
    for (const auto& c : cells) {
        values.push_back(records(c));
    }
    return valvingTableFromMat(mat::Value::cell(sample::valves, sample::springs, std::move(values)),
                               name);
}

// The sample's model with noise on every point; the softest compression cell at its first
// high-speed position measured only up to 80 N, too short a curve for Plot.
Data perturbedData() {
    // The fixed seed repeats the same data on every run of a build. All curves draw from this one
    // generator in loop order, so an added draw or a reordered loop changes every curve after it.
    std::mt19937 random(20240611);
    Data d;
    for (bool compression : {true, false}) {
        std::vector<std::vector<Vector>> v, f;
        for (int spring = 1; spring <= sample::springs; ++spring) {
            // The valve is the inner loop because table() expects that order. Swapping the two
            // loops would put the curves under the wrong valve and spring.
            for (int valve = 1; valve <= sample::valves; ++valve) {
                v.emplace_back();
                f.emplace_back();
                for (int h = 1; h <= sample::highSpeedPositions; ++h) {
                    sample::Stack s = compression ? sample::compressionStack(valve, spring, h)
                                                  : sample::reboundStack(valve, spring, h);
                    sample::Curve c = perturbed(sample::matrixCurve(s), random);
                    // Done after the noise is drawn, so the later curves do not depend on this
                    // replacement. The velocities keep their first four perturbed values and the
                    // forces are replaced by four exact ones, which keeps both vectors the same
                    // length.
                    if (compression && valve == 1 && spring == 1 && h == 1) {
                        c.velocity.resize(4);
                        c.force = {0.0, 20.0, 50.0, 80.0};
                    }
                    v.back().push_back(c.velocity);
                    f.back().push_back(c.force);
                }
            }
        }
        (compression ? d.matrix.compvel : d.matrix.rebvel) = table(v, "vel");
        (compression ? d.matrix.compforce : d.matrix.rebforce) = table(f, "force");
    }
    // The bleed curves belong to neither branch and are drawn last, from the same generator, with
    // one record for each low-speed position.
    std::vector<Vector> bv, bf;
    for (int k = 1; k <= sample::lowSpeedPositions; ++k) {
        const sample::Curve c = perturbed(sample::bleedCurve(k), random);
        bv.push_back(c.velocity);
        bf.push_back(c.force);
    }
    d.bleed = {recordVectorsFromMat(records(bv), "bleedvel"),
               recordVectorsFromMat(records(bf), "bleedforce")};
    return d;
}

// ---- comparisons ----

void expectSameFinding(const BranchFinding& fast, const BranchFinding& plot, const char* branch) {
    // Doubles are compared with EXPECT_EQ on purpose: both searches have to end in the same
    // arithmetic, not merely close to each other. computedExactly is not compared, because the
    // number of full syntheses is where the two searches may differ.
    SCOPED_TRACE(branch);
    EXPECT_EQ(fast.combinations, plot.combinations);
    EXPECT_EQ(fast.ranked, plot.ranked);
    EXPECT_EQ(fast.skipped.missingData, plot.skipped.missingData);
    EXPECT_EQ(fast.skipped.shortGrid, plot.skipped.shortGrid);
    EXPECT_EQ(fast.skipped.correctionAtEnd, plot.skipped.correctionAtEnd);
    EXPECT_EQ(fast.skipped.unusableData, plot.skipped.unusableData);
    EXPECT_EQ(fast.skipped.notReaching, plot.skipped.notReaching);
    EXPECT_EQ(fast.largestTargetVelocity, plot.largestTargetVelocity);
    EXPECT_EQ(fast.farthestReach, plot.farthestReach);  // the same curve's last velocity
    // Must be an ASSERT: the loop below indexes both lists by the size of the first. It leaves
    // only this helper, so the calling test goes on to its next check.
    ASSERT_EQ(fast.best.size(), plot.best.size());
    for (std::size_t i = 0; i < fast.best.size(); ++i) {
        SCOPED_TRACE("rank " + std::to_string(i + 1));
        EXPECT_EQ(fast.best[i].valve, plot.best[i].valve);
        EXPECT_EQ(fast.best[i].spring, plot.best[i].spring);
        EXPECT_EQ(fast.best[i].highSpeed, plot.best[i].highSpeed);
        EXPECT_EQ(fast.best[i].lowSpeed, plot.best[i].lowSpeed);
        EXPECT_EQ(fast.best[i].rms, plot.best[i].rms);  // the same curve, the same bits
        EXPECT_EQ(fast.best[i].maxDifference, plot.best[i].maxDifference);
    }
}

void expectAsBruteForce(const Data& d, const FinderRequest& whole) {
    // Both searches get this same converted request. Giving one of them the original could make
    // the findings differ for reasons that have nothing to do with the search.
    const FinderRequest r = test::forBruteForce(whole);
    const FinderResult fast = findSetups(d.matrix, d.bleed, r);
    const FinderResult plot = findSetupsByBruteForce(d.matrix, d.bleed, r);
    ASSERT_FALSE(fast.cancelled);
    expectSameFinding(fast.compression, plot.compression, "compression");
    expectSameFinding(fast.rebound, plot.rebound, "rebound");
    // The bounds settle nearly everything: only a sliver is synthesized in full.
    EXPECT_LT(fast.compression.computedExactly, fast.compression.combinations / 20);
}

// Holds the two data sets, built once before the first test and deleted after the last. All the
// tests share them through these static pointers, so a test must only read them; a change would
// carry over into the tests that run later.
class SetupFinder : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sampleData = new Data{sample::valvingMatrix(), sample::bleedData()};
        perturbedSample = new Data(perturbedData());
    }
    static void TearDownTestSuite() {
        delete sampleData;
        delete perturbedSample;
    }
    static Data* sampleData;
    static Data* perturbedSample;
};
Data* SetupFinder::sampleData = nullptr;
Data* SetupFinder::perturbedSample = nullptr;

// The target is read off the default set-up's own curve, so that set-up must score exactly 0 and
// not just nearly. The finder reports places in the popups counted from 1 while the adjusters'
// items count from "0", hence item "10" is 11. The second score must be above 0, which shows that
// the first place is not a tie.
TEST_F(SetupFinder, FindsTheSetUpWhoseCurveIsTheTargetFirstWithScoreZero) {
    const DamperSetup setup = sample::defaultSetup();
    const CurveRecord plot =
        synthesizeCurve(sampleData->matrix, sampleData->bleed, setup, 1, UnitFactors::us());
    const FinderRequest r = requestFor(sampled(plot.compression_velocity, plot.compression_force),
                                       sampled(plot.rebound_velocity, plot.rebound_force));
    const FinderResult found = findSetups(sampleData->matrix, sampleData->bleed, r);
    for (const BranchFinding* f : {&found.compression, &found.rebound}) {
        ASSERT_EQ(f->best.size(), 10u);
        EXPECT_EQ(f->combinations, 24300u);
        EXPECT_EQ(f->ranked, 24300u);
        EXPECT_EQ(f->best[0].valve, 3);
        EXPECT_EQ(f->best[0].spring, 2);
        EXPECT_EQ(f->best[0].highSpeed, 11);  // item "10"
        EXPECT_EQ(f->best[0].lowSpeed, 31);   // item "30"
        EXPECT_EQ(f->best[0].rms, 0.0);
        EXPECT_GT(f->best[1].rms, 0.0);
    }
    // The best of each branch scores 0, so the first pair must score 0 as well. The other two are
    // only checked for their order.
    const std::vector<CompleteSetup> complete = bestCompleteSetups(found, 3);
    ASSERT_EQ(complete.size(), 3u);
    EXPECT_EQ(complete[0].rms, 0.0);
    EXPECT_LE(complete[1].rms, complete[2].rms);
}

TEST_F(SetupFinder, ListedScoresAreThoseOfTheCurvePlotStores) {
    FinderRequest r = requestFor({{1, 70}, {2, 120}, {3, 160}, {5, 210}, {10, 300}},
                                 {{1, -90}, {2, -160}, {3, -230}, {5, -290}, {10, -380}});
    // Hardware numbers other than requestFor's defaults, so the finder and scoreCombination have
    // to apply them alike for the scores to agree.
    r.hardware = {{46.0 * 46.0 / (36.0 * 36.0 - 144.0), 1.0}, 1.6, UnitFactors::us()};
    const FinderResult found = findSetups(sampleData->matrix, sampleData->bleed, r);
    ASSERT_EQ(found.compression.best.size(), 10u);
    for (const FoundCombination& c : found.compression.best) {
        const auto score = scoreCombination(sampleData->matrix, sampleData->bleed, r,
                                            DamperBranch::compression, c);
        ASSERT_TRUE(score);
        // The tolerance grows with the score: for an rms of 10 it allows 1e-11. This check permits
        // differences in the last bits, unlike the comparisons with brute force.
        EXPECT_NEAR(score->rms, c.rms, 1e-12 * c.rms);
    }
}

TEST_F(SetupFinder, BestTenAsBruteForceOnTheSampleData) {
    // Rounded forces, not read off any curve, so no combination is expected to fit exactly and the
    // ranking rests on scores above 0.
    FinderRequest r = requestFor({{0.5, 20}, {1, 60}, {2, 110}, {3, 150}, {5, 200}, {10, 260}},
                                 {{1, -80}, {2, -150}, {3, -200}, {5, -260}, {10, -320}});
    expectAsBruteForce(*sampleData, r);
}

TEST_F(SetupFinder, BestTenAsBruteForceOnPerturbedDataWithSkippedCombinations) {
    // SI units, a target point at 0.9 m/s that the stiffer curves do not reach, a range that
    // leaves out the first point, an item without data and one that is not a click number.
    FinderRequest r = requestFor({{0.01, 200}, {0.05, 400}, {0.1, 600}, {0.3, 900}, {0.9, 1400}},
                                 {{0.05, -500}, {0.1, -800}, {0.2, -1100}, {0.25, -1200}});
    // Drops the compression point at 0.01, which leaves four of the five. The rebound points all
    // start at 0.05 or above and stay.
    r.minVelocity = 0.02;
    r.maxVelocity = 1.0;
    r.hardware.units = UnitFactors::si();
    r.hardware.motionRatio = 1.3;
    // Adds one low-speed item, so there are 46 of them, and every combination with "60" lacks
    // data: 5 x 3 x 36 = 540.
    r.compression.lowSpeed.push_back("60");
    r.rebound.highSpeed.push_back("stiff");
    const FinderResult fast = findSetups(perturbedSample->matrix, perturbedSample->bleed, r);
    EXPECT_EQ(fast.compression.targetPoints, 4u);
    EXPECT_EQ(fast.compression.skipped.missingData, 5u * 3u * 36u);  // LSC "60": no record 61
    // The short curve is also paired with LSC "60", but that combination already counts as missing
    // data. Each combination is counted under one reason, so this stays at 45 and not 46.
    EXPECT_EQ(fast.compression.skipped.shortGrid, 45u);  // C1, S1, HSC "0", each LSC but "60"
    EXPECT_GT(fast.compression.skipped.notReaching, 0u);
    EXPECT_EQ(fast.rebound.skipped.missingData, 5u * 3u * 45u);  // HSR "stiff"
    expectAsBruteForce(*perturbedSample, r);
}

// The first `count` items of each popup list: a small set that brute force settles quickly.
BranchPopups firstItems(BranchPopups p, std::size_t valves, std::size_t springs,
                        std::size_t adjusters) {
    // The counts must not exceed the popup's own sizes, because resize would then append empty
    // item texts. The adjuster count applies to both the high-speed and the low-speed list.
    p.valves.resize(valves);
    p.springs.resize(springs);
    p.highSpeed.resize(adjusters);
    p.lowSpeed.resize(adjusters);
    return p;
}

TEST_F(SetupFinder, CombinationsLeftOutForReachAndTheFarthestReachAsBruteForce) {
    // The curves of the small set stop between about 21 and 33 inches/s in compression and
    // between 21 and 24 in rebound.
    const struct {
        // Each row's velocities become the last target point of their branch and decide who is
        // ranked: at 5.0 every curve reaches it, at 400.0 none does, and the two rows between
        // split the set.
        double compressionVelocity;
        double reboundVelocity;
        bool someLeftOut;
        bool someRanked;
    } rows[] = {
        {5.0, 5.0, false, true},
        {25.0, 22.5, true, true},
        {32.0, 22.8, true, true},
        {400.0, 400.0, true, false},
    };
    for (const Data* d : {sampleData, perturbedSample}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::to_string(row.compressionVelocity) +
                         (d == sampleData ? " sample" : " perturbed"));
            FinderRequest r = requestFor({{1, 70}, {3, 160}, {row.compressionVelocity, 600}},
                                         {{1, -90}, {3, -230}, {row.reboundVelocity, -900}});
            // Raised from 10 so that the last target point stays in range even at 400. Otherwise
            // it would be dropped and nothing would be left out for its reach.
            r.maxVelocity = 1000.0;
            r.compression = firstItems(r.compression, 5, 3, 6);
            r.rebound = firstItems(r.rebound, 2, 3, 6);
            const FinderResult fast = findSetups(d->matrix, d->bleed, r);
            const FinderResult plot = findSetupsByBruteForce(d->matrix, d->bleed, r);
            expectSameFinding(fast.compression, plot.compression, "compression");
            expectSameFinding(fast.rebound, plot.rebound, "rebound");
            for (const BranchFinding* f : {&fast.compression, &fast.rebound}) {
                EXPECT_EQ(f->skipped.notReaching > 0, row.someLeftOut);
                EXPECT_EQ(f->ranked > 0, row.someRanked);
                // farthestReach stays 0 when no combination was left out. When some were, it is
                // the reach of a curve that missed the last point, so it lies below the largest
                // target velocity even if other combinations were ranked.
                EXPECT_EQ(f->farthestReach > 0.0, row.someLeftOut);
                EXPECT_LT(f->farthestReach, f->largestTargetVelocity);
            }
        }
    }
}

TEST_F(SetupFinder, ARangeCutAtTheFarthestReachRanksTheCombinationThatReachesIt) {
    // Target points every 1/8 inch/s up to 100: no curve reaches the last.
    std::vector<TargetPoint> compression, rebound;
    // Eighths are exact in binary, so rounding a reach up to the next multiple of 1/8 gives
    // exactly a target velocity.
    for (int k = 1; k <= 800; ++k) {
        compression.push_back({k / 8.0, 20.0 * k / 8.0});
        rebound.push_back({k / 8.0, -30.0 * k / 8.0});
    }
    FinderRequest r = requestFor(compression, rebound);
    r.maxVelocity = 100.0;
    r.top = 1;
    const FinderResult far = findSetups(sampleData->matrix, sampleData->bleed, r);
    for (const BranchFinding* f : {&far.compression, &far.rebound}) {
        ASSERT_EQ(f->ranked, 0u);
        ASSERT_EQ(f->skipped.notReaching, 24300u);
        ASSERT_GT(f->farthestReach, 1.0);
    }
    // Runs the whole search again on a copy of the request, in which the target points above the
    // given reach fall out of range, and returns how many combinations of that branch are then
    // ranked.
    const auto rankedUpTo = [&](double reach, DamperBranch branch) {
        FinderRequest cut = r;
        cut.maxVelocity = reach;
        const FinderResult found = findSetups(sampleData->matrix, sampleData->bleed, cut);
        return branch == DamperBranch::compression ? found.compression.ranked
                                                   : found.rebound.ranked;
    };
    for (const auto& [reach, branch] :
         {std::pair{far.compression.farthestReach, DamperBranch::compression},
          std::pair{far.rebound.farthestReach, DamperBranch::rebound}}) {
        // The combination that reaches farthest reaches the last point up to there, and none
        // reaches the next point.
        EXPECT_GE(rankedUpTo(reach, branch), 1u);
        // With a reach of 21.3, for example, 170.4 is rounded up to 171 and gives 21.375, the next
        // target point. This needs a reach that falls between two points; on a multiple of 1/8 the
        // result would be the reach itself.
        EXPECT_EQ(rankedUpTo(std::ceil(reach * 8.0) / 8.0, branch), 0u);
    }
}

TEST_F(SetupFinder, ManyTargetPointsAsBruteForce) {
    // The default set-up's curve read at 400 velocities, which the search bounds by groups of
    // points first; on the perturbed data the default set-up's curve is no longer among them.
    const CurveRecord plot = synthesizeCurve(sampleData->matrix, sampleData->bleed,
                                             sample::defaultSetup(), 1, UnitFactors::us());
    std::vector<TargetPoint> compression, rebound;
    // Both ends are included: 401 points, 0.03 inches/s apart, from 0 to 12. The curve must reach
    // 12, since the forces are dereferenced unchecked.
    for (int i = 0; i <= 400; ++i) {
        const double v = 12.0 * i / 400.0;
        compression.push_back(
            {v, *forceAtVelocity(plot.compression_velocity, plot.compression_force, v)});
        rebound.push_back({v, *forceAtVelocity(plot.rebound_velocity, plot.rebound_force, v)});
    }
    for (const Data* d : {sampleData, perturbedSample}) {
        FinderRequest r = requestFor(compression, rebound);
        r.maxVelocity = 12.0;
        r.compression = firstItems(r.compression, 5, 3, 12);
        r.rebound = firstItems(r.rebound, 5, 3, 12);
        // The twelve items kept are "0" to "11", so without this one the default set-up would not
        // be among the compression combinations.
        r.compression.lowSpeed.push_back("30");  // the default set-up's LSC
        // "10" is already among the twelve, so it now stands in the list twice. Combinations that
        // differ only in which "10" they use score the same, and both searches must put them in
        // the same order.
        r.compression.highSpeed.push_back("10");
        const FinderResult fast = findSetups(d->matrix, d->bleed, r);
        const FinderResult brute = findSetupsByBruteForce(d->matrix, d->bleed, r);
        expectSameFinding(fast.compression, brute.compression, "compression");
        expectSameFinding(fast.rebound, brute.rebound, "rebound");
        EXPECT_LT(fast.compression.computedExactly, fast.compression.combinations / 10);
    }
}

TEST_F(SetupFinder, ATiedTargetListsTheFirstCombinationsInPopupOrder) {
    // At velocity 0 every curve reads the force 0: every combination scores the target force.
    for (const double force : {0.0, 25.0}) {
        SCOPED_TRACE(force);
        FinderRequest r = requestFor({{0.0, force}}, {{0.0, -force}});
        r.compression = firstItems(r.compression, 5, 3, 10);
        r.rebound = firstItems(r.rebound, 5, 3, 10);
        r.top = 4;
        const FinderResult fast = findSetups(sampleData->matrix, sampleData->bleed, r);
        const FinderResult brute = findSetupsByBruteForce(sampleData->matrix, sampleData->bleed, r);
        expectSameFinding(fast.compression, brute.compression, "compression");
        expectSameFinding(fast.rebound, brute.rebound, "rebound");
        ASSERT_EQ(fast.compression.best.size(), 4u);
        // The low-speed item runs fastest in popup order, so the fourth combination still has the
        // first valve, spring and high-speed item, and low-speed place 4, which is item "3".
        EXPECT_EQ(fast.compression.best[3].lowSpeed, 4);
        EXPECT_EQ(fast.compression.best[3].rms, force);
        // Only the listed ones are synthesized in full.
        EXPECT_EQ(fast.compression.computedExactly, 4u);
    }
}

TEST_F(SetupFinder, ABranchWithoutTargetPointsInRangeIsNotSearched) {
    // The rebound point at 20 lies above the range's end at 10, which leaves that branch without a
    // target. It must come back empty while compression is still searched as usual.
    FinderRequest r = requestFor({{1, 70}}, {{20, -400}});
    r.top = 3;
    const FinderResult found = findSetups(sampleData->matrix, sampleData->bleed, r);
    EXPECT_EQ(found.compression.best.size(), 3u);
    EXPECT_EQ(found.rebound.targetPoints, 0u);
    EXPECT_EQ(found.rebound.combinations, 0u);
    EXPECT_TRUE(found.rebound.best.empty());
}

TEST_F(SetupFinder, ACancelledSearchReportsNothing) {
    FinderProgress progress;
    // Set before the call, so the outcome does not depend on timing. Even then done must end equal
    // to total, so that a caller comparing the two sees the search finish.
    progress.cancel = true;
    const FinderResult found = findSetups(sampleData->matrix, sampleData->bleed,
                                          requestFor({{1, 70}}, {{1, -70}}), &progress);
    EXPECT_TRUE(found.cancelled);
    EXPECT_TRUE(found.compression.best.empty());
    EXPECT_EQ(progress.done.load(), progress.total.load());
}

}  // namespace
}  // namespace kav
