// The sample working folder's data through the synthesis: every valve, spring and adjuster
// position that the main window and the scans can reach gives a usable curve.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "core/synthesis/damper_synthesis.h"
#include "make-workdir/sample_data.h"

namespace kav {
namespace {

// A synthesized branch starts at 0 and never loses velocity as the force rises.
void expectRisingFromZero(const BranchCurve& b, const std::string& what) {
    // Fewer than 100 samples ends this helper here, so velocity[0] below is never read from an
    // empty curve. ASSERT leaves only this function; the calling test goes on with its next
    // combination.
    ASSERT_GE(b.velocity.size(), 100u) << what;
    EXPECT_EQ(b.velocity[0], 0.0) << what;
    for (std::size_t i = 1; i < b.velocity.size(); ++i) {
        // An infinite velocity would pass the rising check below, since infinity is not less than
        // any earlier sample, so finiteness is tested first.
        ASSERT_TRUE(std::isfinite(b.velocity[i])) << what << " at " << i << " N";
        ASSERT_GE(b.velocity[i], b.velocity[i - 1]) << what << " at " << i << " N";
    }
}

// GoogleTest builds a new fixture for each test, so the tables are made once per test and shared
// by all the combinations it loops over.
class SampleSynthesis : public ::testing::Test {
protected:
    const ValvingMatrix matrix = sample::valvingMatrix();
    const BleedData bleedData = sample::bleedData();

    // Valve, spring and high-speed position pick the record in the valving tables; the low-speed
    // position picks only the bleed record, which is passed alongside the reference record.
    void expectBranch(bool compression, int valve, int spring, int highSpeed, int lowSpeed) {
        const ValvingTable& v = compression ? matrix.compvel : matrix.rebvel;
        const ValvingTable& f = compression ? matrix.compforce : matrix.rebforce;
        const int reference = BleedData::referenceRecord;
        const std::string what = std::string(compression ? "compression" : "rebound") + " valve " +
                                 std::to_string(valve) + " spring " + std::to_string(spring) +
                                 " high speed " + std::to_string(highSpeed) + " low speed " +
                                 std::to_string(lowSpeed);
        // Declared outside the macro, whose statement has a scope of its own, because the check
        // below still needs the curve. If the synthesis throws, this function returns before that
        // check.
        BranchCurve b;
        ASSERT_NO_THROW(b = synthesizeBranch(
                            v.data(valve, spring, highSpeed), f.data(valve, spring, highSpeed),
                            bleedData.bleedvel.data(reference),
                            bleedData.bleedforce.data(reference), bleedData.bleedvel.data(lowSpeed),
                            bleedData.bleedforce.data(lowSpeed)))
            << what;
        expectRisingFromZero(b, what);
    }
};

// Covers the full product of valves, springs and high-speed positions for both branches, with the
// low-speed index held fixed. Positions count from 1, so the loops include their upper bound.
TEST_F(SampleSynthesis, EveryValveSpringAndHighSpeedPosition) {
    for (bool compression : {true, false}) {
        for (int valve = 1; valve <= sample::valves; ++valve) {
            for (int spring = 1; spring <= sample::springs; ++spring) {
                for (int h = 1; h <= sample::highSpeedPositions; ++h) {
                    expectBranch(compression, valve, spring, h, sample::referenceBleedIndex);
                }
            }
        }
    }
}

TEST_F(SampleSynthesis, EveryLowSpeedPosition) {
    for (bool compression : {true, false}) {
        for (int l = 1; l <= sample::lowSpeedPositions; ++l) {
            // Valve 3, spring 2 and high-speed position 11 stay fixed, so within a branch only the
            // bleed record changes from one call to the next.
            expectBranch(compression, 3, 2, 11, l);
        }
    }
}

}  // namespace
}  // namespace kav
