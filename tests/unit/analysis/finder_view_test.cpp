// What the finder window draws: Plot's curve of a found combination (the curve its listed
// score was taken from), the target and that curve over the searched range, and both moved to
// the other unit system.

#include "core/analysis/finder_view.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "analysis/sample_popups.h"
#include "core/formats/finder_request.h"
#include "make-workdir/sample_data.h"

namespace kav {
namespace {

// Corner LF of a car whose targets lie among the sample dampers' forces, searched from 1 to
// 9 inches/s with a motion ratio, so that the range cuts the curves at both ends.
FinderRequest carRequest() {
    Car car;
    car.units = UnitSystem::SI;
    for (CornerSpec& c : car.corners) {
        c = {350, 160, std::nullopt, std::nullopt};
    }
    car.targets = DampingTargets{0.05, {0.7, 0.35}, {0.9, 0.5}};
    const FinderTarget target = targetOfCar(car, Corner::LF, UnitSystem::US, 1.0, 9.0);
    FinderRequest r;
    r.compression = sample::popups("C");
    r.rebound = sample::popups("R");
    r.compressionTarget = target.compression;
    r.reboundTarget = target.rebound;
    r.minVelocity = 1.0;
    r.maxVelocity = 9.0;
    r.hardware.motionRatio = 1.2;
    r.top = 3;
    return r;
}

class FinderViewOfSampleData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        matrix = new ValvingMatrix(sample::valvingMatrix());
        bleed = new BleedData(sample::bleedData());
        request = new FinderRequest(carRequest());
        result = new FinderResult(findSetups(*matrix, *bleed, *request));
    }
    static void TearDownTestSuite() {
        delete matrix;
        delete bleed;
        delete request;
        delete result;
    }
    static ValvingMatrix* matrix;
    static BleedData* bleed;
    static FinderRequest* request;
    static FinderResult* result;
};
ValvingMatrix* FinderViewOfSampleData::matrix = nullptr;
BleedData* FinderViewOfSampleData::bleed = nullptr;
FinderRequest* FinderViewOfSampleData::request = nullptr;
FinderResult* FinderViewOfSampleData::result = nullptr;

// The curve drawn for a listed combination scores exactly what the list says.
TEST_F(FinderViewOfSampleData, TheCurveOfAListedCombinationScoresItsListedScore) {
    for (const auto& [branch, finding, target] :
         {std::tuple{DamperBranch::compression, &result->compression, &request->compressionTarget},
          std::tuple{DamperBranch::rebound, &result->rebound, &request->reboundTarget}}) {
        ASSERT_EQ(finding->best.size(), 3u);
        for (const FoundCombination& c : finding->best) {
            const auto curve = combinationCurve(*matrix, *bleed, *request, branch, c);
            ASSERT_TRUE(curve.has_value());
            const auto score = scoreAgainst(curve->velocity, curve->force, *target);
            ASSERT_TRUE(score.has_value());
            EXPECT_EQ(score->rms, c.rms);
            EXPECT_EQ(score->maxDifference, c.maxDifference);
            // At the wheel as plotted: rebound below zero.
            EXPECT_EQ(curve->force.back() < 0, branch == DamperBranch::rebound);
        }
    }
}

TEST_F(FinderViewOfSampleData, PositionsPlotCannotUseGiveNoCurve) {
    const FoundCombination cases[] = {{1, 1, 0, 1, 0, 0},
                                      {1, 1, 1, 0, 0, 0},
                                      {1, 1, sample::highSpeedItems + 1, 1, 0, 0},
                                      {1, 1, 1, sample::lowSpeedItems + 1, 0, 0},
                                      {sample::valves + 1, 1, 1, 1, 0, 0}};
    for (const FoundCombination& c : cases) {
        EXPECT_FALSE(combinationCurve(*matrix, *bleed, *request, DamperBranch::compression, c))
            << c.valve << " " << c.spring << " " << c.highSpeed << " " << c.lowSpeed;
    }
}

TEST_F(FinderViewOfSampleData, TheTargetAndTheChosenCurveOverTheRangeInBothUnitSystems) {
    const FoundCombination& c = result->compression.best[1];
    const FinderView view = finderView(*matrix, *bleed, *request, UnitSystem::US, c, std::nullopt);
    // The 50 target points, all inside the range: from 1.16 up to 9 inches/s.
    ASSERT_EQ(view.targetCompression.velocity.size(), 50u);
    EXPECT_DOUBLE_EQ(view.targetCompression.velocity.front(), 1.16);
    EXPECT_EQ(view.targetRebound.velocity.back(), 9.0);
    EXPECT_EQ(view.targetRebound.force.back(), request->reboundTarget.back().force);
    EXPECT_FALSE(view.chosenRebound.has_value());

    // Plot's curve cut to the samples inside the range, each as Plot computes it.
    const auto curve = combinationCurve(*matrix, *bleed, *request, DamperBranch::compression, c);
    ASSERT_TRUE(view.chosenCompression.has_value());
    const ForceLine& chosen = *view.chosenCompression;
    std::size_t inside = 0;
    for (std::size_t i = 0; i < curve->velocity.size(); ++i) {
        if (curve->velocity[i] >= 1.0 && curve->velocity[i] <= 9.0) {
            ASSERT_LT(inside, chosen.velocity.size());
            EXPECT_EQ(chosen.velocity[inside], curve->velocity[i]);
            EXPECT_EQ(chosen.force[inside], curve->force[i]);
            ++inside;
        }
    }
    EXPECT_EQ(inside, chosen.velocity.size());
    EXPECT_LT(inside, curve->velocity.size());

    // In SI: inches/s to m/s, program pounds to newtons; and back again.
    const FinderView si = finderViewIn(view, UnitSystem::SI);
    EXPECT_EQ(si.units, UnitSystem::SI);
    EXPECT_DOUBLE_EQ(si.maxVelocity, 9.0 * 0.0254);
    EXPECT_DOUBLE_EQ(si.chosenCompression->velocity[3], chosen.velocity[3] * 0.0254);
    EXPECT_DOUBLE_EQ(si.chosenCompression->force[3], chosen.force[3] * 4.45374);
    EXPECT_DOUBLE_EQ(si.targetRebound.force[7], view.targetRebound.force[7] * 4.45374);
    const FinderView back = finderViewIn(si, UnitSystem::US);
    EXPECT_DOUBLE_EQ(back.targetCompression.velocity[10], view.targetCompression.velocity[10]);
    EXPECT_DOUBLE_EQ(back.chosenCompression->force[3], chosen.force[3]);
}

}  // namespace
}  // namespace kav
