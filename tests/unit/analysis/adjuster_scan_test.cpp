// Adjuster scans on the sample data: every step's curve is the branch the synthesis gives
// for that position, taken to the wheel with the last curve's area ratio, gas force and
// motion ratio.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "core/analysis/adjuster_scan.h"
#include "core/error.h"
#include "core/formats/valving_files.h"
#include "make-workdir/sample_data.h"

namespace kav {
namespace {

// The sample bleed data, or only its first `records` records.
BleedData sampleBleed(std::size_t records = 0) {
    // Passing 0 keeps every record. Any other count cuts both variables to the same length, so
    // velocity and force records stay paired by index.
    const sample::Variables v = sample::bleedVariables();
    auto part = [records](const mat::Value& all) {
        const std::size_t n = records == 0 ? all.numel() : records;
        std::vector<std::vector<mat::Value>> elements;
        for (std::size_t i = 0; i < n; ++i) {
            // Each record becomes a row with a single value, matching the one-entry field list
            // {"data"} given to structArray below.
            elements.push_back({all.field("data", i)});
        }
        return mat::Value::structArray(1, n, {"data"}, std::move(elements));
    };
    return {recordVectorsFromMat(part(v[0].second), v[0].first),
            recordVectorsFromMat(part(v[1].second), v[1].first)};
}

// An area ratio, gas force and motion ratio that all change the numbers, in US units.
const ScanDrawing drawing{1.25, 40.0, 1.5, UnitFactors::us()};

// One adjuster to scan; the name serves both as the suffix of the generated test's name and as the
// label in failure messages.
struct Kind {
    ScanKind kind;
    const char* name;
};

// GoogleTest builds a new fixture for each parameter, so each of the four kinds loads its own
// matrix and bleed data.
class AdjusterScanSteps : public ::testing::TestWithParam<Kind> {
protected:
    const ValvingMatrix matrix = sample::valvingMatrix();
    const BleedData bleedData = sampleBleed();

    // The expected curve of a step, computed from synthesizeBranch and the wheel formulas.
    ScanLine expected(ScanKind kind, const BranchSetup& s, int position) const {
        const bool compression = kind.branch == ScanBranch::Compression;
        const bool low = kind.speed == ScanSpeed::LowSpeed;
        // Only the scanned adjuster takes the step's position; the other keeps its index from the
        // setup.
        const int highSpeed = low ? s.highSpeed : position;
        const int lowSpeed = low ? position : s.lowSpeed;
        const ValvingTable& v = compression ? matrix.compvel : matrix.rebvel;
        const ValvingTable& f = compression ? matrix.compforce : matrix.rebforce;
        // Bleed record 31 goes in at every step, whatever the setup; the last pair of arguments is
        // the bleed that follows the low-speed index.
        const BranchCurve b = synthesizeBranch(
            v.data(s.valve, s.spring, highSpeed), f.data(s.valve, s.spring, highSpeed),
            bleedData.bleedvel.data(31), bleedData.bleedforce.data(31),
            bleedData.bleedvel.data(lowSpeed), bleedData.bleedforce.data(lowSpeed));
        // The sign turns the damper force only. The gas force is added after it, so it raises
        // compression and pulls rebound towards zero: before the unit factor, a grid force of 100
        // gives (125 + 40) / 1.5 = 110 in compression and (-125 + 40) / 1.5 = -56.7 in rebound.
        const double sign = compression ? 1.0 : -1.0;
        const UnitFactors u = drawing.units;
        ScanLine line{position, {}, {}};
        for (std::size_t i = 0; i < b.velocity.size(); ++i) {
            line.velocity.push_back(b.velocity[i] * u.velocity / drawing.areaRatio *
                                    drawing.motionratio);
            line.force.push_back(
                (sign * b.forceGrid[i] * drawing.areaRatio / u.force + drawing.gasforce / u.force) /
                drawing.motionratio);
        }
        return line;
    }
};

// The sizes are asserted first so that the loop stays in range. A failed ASSERT leaves only this
// helper, so the calling test still compares its remaining steps.
void expectSameLine(const ScanLine& actual, const ScanLine& wanted, const std::string& what) {
    ASSERT_EQ(actual.position, wanted.position) << what;
    ASSERT_EQ(actual.velocity.size(), wanted.velocity.size()) << what;
    ASSERT_EQ(actual.force.size(), wanted.force.size()) << what;
    for (std::size_t i = 0; i < wanted.velocity.size(); ++i) {
        // Same operations in the same order; the tolerance only allows for a reordering.
        ASSERT_NEAR(actual.velocity[i], wanted.velocity[i], 1e-9) << what << " point " << i;
        ASSERT_NEAR(actual.force[i], wanted.force[i], 1e-9) << what << " point " << i;
    }
}

TEST_P(AdjusterScanSteps, EveryStepIsTheSynthesizedCurveOfItsPositionAtTheWheel) {
    const Kind k = GetParam();
    // Valve 3, spring 2, low-speed index 20, high-speed index 20: both in the middle range.
    const BranchSetup setup{3, 2, 20, 20};
    AdjusterScan scan(matrix, bleedData, k.kind, setup, drawing);
    // Around index 20, steps 1 to 5 go down as 20 - j and steps 6 to 10 go up as 20 + j, so 21 to
    // 25 do not occur. Both indices start at 20, which lets one list serve all four kinds.
    const std::array<int, 10> positions{19, 18, 17, 16, 15, 26, 27, 28, 29, 30};
    EXPECT_EQ(scan.positions(), positions);
    for (int j = 1; j <= kScanSteps; ++j) {
        expectSameLine(scan.step(j), expected(k.kind, setup, positions[std::size_t(j - 1)]),
                       std::string(k.name) + " step " + std::to_string(j));
    }
    // Rebound forces are drawn below zero, compression forces above.
    const ScanLine& last = scan.step(10);
    const bool compression = k.kind.branch == ScanBranch::Compression;
    EXPECT_EQ(last.force.back() > 0, compression) << k.name;
}

INSTANTIATE_TEST_SUITE_P(
    FourAdjusters, AdjusterScanSteps,
    ::testing::Values(Kind{{ScanBranch::Compression, ScanSpeed::LowSpeed}, "LSC"},
                      Kind{{ScanBranch::Compression, ScanSpeed::HighSpeed}, "HSC"},
                      Kind{{ScanBranch::Rebound, ScanSpeed::LowSpeed}, "LSR"},
                      Kind{{ScanBranch::Rebound, ScanSpeed::HighSpeed}, "HSR"}),
    [](const ::testing::TestParamInfo<Kind>& param) { return std::string(param.param.name); });

TEST(AdjusterScan, AtTheLowEndTheStepFiveCurveIsDrawnAgain) {
    const ValvingMatrix matrix = sample::valvingMatrix();
    const BleedData bleedData = sampleBleed();
    AdjusterScan scan(matrix, bleedData, {ScanBranch::Compression, ScanSpeed::LowSpeed},
                      {3, 2, 3, 11}, drawing);
    // A copy, so the later calls of step cannot change what they are compared with.
    const ScanLine five = scan.step(5);
    // Low-speed index 3 plus 5.
    EXPECT_EQ(five.position, 8);
    for (int j = 6; j <= kScanSteps; ++j) {
        const ScanLine& again = scan.step(j);
        EXPECT_EQ(again.position, 8);
        // Compared without a tolerance: the repeated steps must match step five value for value.
        EXPECT_EQ(again.velocity, five.velocity) << "step " << j;
        EXPECT_EQ(again.force, five.force) << "step " << j;
    }
}

TEST(AdjusterScan, APositionBeyondTheDataNamesTheStepAndThePosition) {
    const ValvingMatrix matrix = sample::valvingMatrix();
    const BleedData bleedData = sampleBleed(35);
    // From low-speed index 31, steps 1 to 5 use positions 30 down to 26, within the 35 records,
    // while step 6 asks for 31 + 6 = 37. The scan is built outside the try block, so the error has
    // to come from the step itself.
    AdjusterScan scan(matrix, bleedData, {ScanBranch::Rebound, ScanSpeed::LowSpeed}, {3, 2, 31, 11},
                      drawing);
    for (int j = 1; j <= 5; ++j) {
        EXPECT_NO_THROW(scan.step(j)) << "step " << j;
    }
    try {
        scan.step(6);
        FAIL() << "position 37 is beyond 35 bleed records";
    } catch (const Error& e) {
        const std::string m = e.what();
        // The message gives the click as one less than the position.
        EXPECT_NE(m.find("LSR scan, step 6: position 37 (click 36)"), std::string::npos) << m;
        EXPECT_NE(m.find("has records 1 to 35"), std::string::npos) << m;
    }
}

}  // namespace
}  // namespace kav
