// The finder with the target "Car: <corner>" on the sample data: the same ranking as brute
// force through Plot's synthesis and as the same forces typed as a table, and the design of
// all four corners as the single searches give it.

#include "core/analysis/car_design.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/brute_force_request.h"
#include "analysis/sample_popups.h"
#include "core/formats/finder_request.h"
#include "core/formats/text_table.h"
#include "make-workdir/sample_data.h"

namespace kav {
namespace {

// A stiff front and a softer rear, built alike left and right, in SI; the sample dampers'
// forces (60 to 300 lbs from 1 to 10 inches/s) lie around their targets.
Car sampleCar() {
    Car car;
    car.units = UnitSystem::SI;
    car.corner(Corner::LF) = {350, 160, std::nullopt, std::nullopt};
    car.corner(Corner::RF) = car.corner(Corner::LF);
    car.corner(Corner::LR) = {300, 120, 300.0, std::nullopt};
    car.corner(Corner::RR) = {300, 120, 300.0, DampingTargets{0.04, {0.6, 0.3}, {0.8, 0.45}}};
    car.targets = DampingTargets{0.05, {0.7, 0.35}, {0.9, 0.5}};
    return car;
}

FinderRequest requestOf(FinderTarget target) {
    FinderRequest r;
    r.compression = sample::popups("C");
    r.rebound = sample::popups("R");
    r.compressionTarget = std::move(target.compression);
    r.reboundTarget = std::move(target.rebound);
    r.minVelocity = 0.0;
    r.maxVelocity = 10.0;
    return r;
}

FinderRequest carRequest(const Car& car, Corner corner) {
    return requestOf(targetOfCar(car, corner, UnitSystem::US, 0.0, 10.0));
}

void expectSameBest(const BranchFinding& a, const BranchFinding& b, const char* branch) {
    SCOPED_TRACE(branch);
    ASSERT_EQ(a.best.size(), b.best.size());
    ASSERT_FALSE(a.best.empty());
    for (std::size_t i = 0; i < a.best.size(); ++i) {
        SCOPED_TRACE("rank " + std::to_string(i + 1));
        EXPECT_EQ(a.best[i].valve, b.best[i].valve);
        EXPECT_EQ(a.best[i].spring, b.best[i].spring);
        EXPECT_EQ(a.best[i].highSpeed, b.best[i].highSpeed);
        EXPECT_EQ(a.best[i].lowSpeed, b.best[i].lowSpeed);
        EXPECT_EQ(a.best[i].rms, b.best[i].rms);
        EXPECT_EQ(a.best[i].maxDifference, b.best[i].maxDifference);
    }
}

void expectSameResult(const FinderResult& a, const FinderResult& b) {
    expectSameBest(a.compression, b.compression, "compression");
    expectSameBest(a.rebound, b.rebound, "rebound");
}

class CarDesign : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        matrix = new ValvingMatrix(sample::valvingMatrix());
        bleed = new BleedData(sample::bleedData());
    }
    static void TearDownTestSuite() {
        delete matrix;
        delete bleed;
    }
    static ValvingMatrix* matrix;
    static BleedData* bleed;
};
ValvingMatrix* CarDesign::matrix = nullptr;
BleedData* CarDesign::bleed = nullptr;

TEST_F(CarDesign, TheCarTargetRanksAsBruteForce) {
    const FinderRequest r = carRequest(sampleCar(), Corner::LR);
    ASSERT_EQ(r.compressionTarget.size(), 50u);
    EXPECT_EQ(r.compressionTarget.front().velocity, 0.2);
    EXPECT_EQ(r.reboundTarget.back().velocity, 10.0);
    EXPECT_LT(r.reboundTarget.back().force, 0.0);
    const FinderResult fast = findSetups(*matrix, *bleed, r);
    EXPECT_EQ(fast.compression.targetPoints, 50u);
    EXPECT_GT(fast.compression.ranked, 20000u);
    const FinderRequest compared = test::forBruteForce(r);
    expectSameResult(test::bruteForceOnEveryItem ? fast : findSetups(*matrix, *bleed, compared),
                     findSetupsByBruteForce(*matrix, *bleed, compared));
}

// The 50 forces of the target, written as an import table and as the finder's typed rows
// with 17 digits, are the same target: the same ranking, score for score.
TEST_F(CarDesign, TheCarTargetRanksAsTheSameForcesTyped) {
    const FinderTarget car = targetOfCar(sampleCar(), Corner::RR, UnitSystem::US, 0.0, 10.0);
    std::string table;
    std::vector<TypedTargetRow> rows;
    for (std::size_t i = 0; i < car.compression.size(); ++i) {
        char v[32], c[32], r[32];
        std::snprintf(v, sizeof v, "%.17g", car.compression[i].velocity);
        std::snprintf(c, sizeof c, "%.17g", car.compression[i].force);
        std::snprintf(r, sizeof r, "%.17g", car.rebound[i].force);
        table += std::string(v) + "\t" + c + "\t" + r + "\n";
        rows.push_back({v, c, r});
    }
    const FinderResult fromCar = findSetups(*matrix, *bleed, requestOf(car));
    expectSameResult(
        fromCar,
        findSetups(*matrix, *bleed, requestOf(targetOfTable(readImportTable(table, "typed")))));
    expectSameResult(fromCar, findSetups(*matrix, *bleed, requestOf(targetOfTypedRows(rows))));
}

TEST_F(CarDesign, AllFourCornersAsTheirSingleSearches) {
    const Car car = sampleCar();
    std::array<FinderRequest, 4> requests;
    for (Corner c : allCorners) {
        requests[std::size_t(c)] = carRequest(car, c);
    }
    // The right front on another linkage and piston: the corners share the work that does not
    // depend on the target, never a corner's hardware.
    requests[std::size_t(Corner::RF)].hardware.motionRatio = 1.15;
    requests[std::size_t(Corner::RF)].hardware.areas = {1.3, 0.9};
    FinderProgress progress;
    const kav::CarDesign design = designCorners(*matrix, *bleed, requests, &progress);
    ASSERT_FALSE(design.cancelled);
    EXPECT_EQ(progress.done.load(), progress.total.load());
    for (Corner c : allCorners) {
        SCOPED_TRACE(cornerName(c));
        const CornerDesign& d = design.corners[std::size_t(c)];
        EXPECT_EQ(d.corner, c);
        const FinderResult single = findSetups(*matrix, *bleed, requests[std::size_t(c)]);
        expectSameResult(d.result, single);
        for (const auto& [a, b] : {std::pair{&d.result.compression, &single.compression},
                                   std::pair{&d.result.rebound, &single.rebound}}) {
            EXPECT_EQ(a->ranked, b->ranked);
            EXPECT_EQ(a->skipped.notReaching, b->skipped.notReaching);
            EXPECT_EQ(a->farthestReach, b->farthestReach);
        }
        ASSERT_TRUE(d.best);
        const CompleteSetup best = bestCompleteSetups(single, 1).front();
        EXPECT_EQ(d.best->rms, best.rms);
        EXPECT_EQ(d.best->compression.valve, single.compression.best[0].valve);
        EXPECT_EQ(d.best->rebound.lowSpeed, single.rebound.best[0].lowSpeed);
    }
    // Its own hardware gives the right front other scores than the left front.
    EXPECT_NE(design.corners[0].result.compression.best[0].rms,
              design.corners[1].result.compression.best[0].rms);
    // Its own targets give the right rear another damper than the left rear.
    const auto& lr = design.corners[2].best->compression;
    const auto& rr = design.corners[3].best->compression;
    EXPECT_FALSE(lr.valve == rr.valve && lr.spring == rr.spring && lr.highSpeed == rr.highSpeed &&
                 lr.lowSpeed == rr.lowSpeed);
}

TEST_F(CarDesign, ACancelledDesignStops) {
    FinderProgress progress;
    progress.cancel = true;
    std::array<FinderRequest, 4> requests;
    for (Corner c : allCorners) {
        requests[std::size_t(c)] = carRequest(sampleCar(), c);
    }
    EXPECT_TRUE(designCorners(*matrix, *bleed, requests, &progress).cancelled);
}

}  // namespace
}  // namespace kav
