/*
 * Checks that scanPositions gives the expected steps for a position and an upper edge, in exact
 * order and with the repeats counted. Each table row is one ScanCase, compared as a whole array by
 * the single parameterized test, so a failure prints the position and edge that caused it. A
 * separate test covers position 0, which must throw.
 */
#include "core/analysis/scan_positions.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error.h"

namespace kav {
namespace {

struct ScanCase {
    int position;
    int upperEdge;
    std::array<int, kScanSteps> steps;
};

class ScanPositionsTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanPositionsTest, VisitsTheNeighbouringPositions) {
    const ScanCase& c = GetParam();
    EXPECT_EQ(scanPositions(c.position, c.upperEdge), c.steps)
        << "position " << c.position << ", upper edge " << c.upperEdge;
}

// The two edges part ways only in the rows for 37 and 45: under kLow these still jump up after
// five steps down (37 goes on to 43), under kHigh they repeat the fifth step. At 46 both repeat
// it.
constexpr int kLow = kLowSpeedScanUpperEdge;
constexpr int kHigh = kHighSpeedScanUpperEdge;

INSTANTIATE_TEST_SUITE_P(
    LowAndHighSpeed, ScanPositionsTest,
    ::testing::Values(
        // Low end: five up, then the fifth again.
        ScanCase{3, kLow, {4, 5, 6, 7, 8, 8, 8, 8, 8, 8}},
        ScanCase{3, kHigh, {4, 5, 6, 7, 8, 8, 8, 8, 8, 8}},
        ScanCase{6, kLow, {7, 8, 9, 10, 11, 11, 11, 11, 11, 11}},
        ScanCase{6, kHigh, {7, 8, 9, 10, 11, 11, 11, 11, 11, 11}},
        // Middle range: five down, then p + 6 ... p + 10 (p + 1 ... p + 5 are skipped).
        ScanCase{7, kLow, {6, 5, 4, 3, 2, 13, 14, 15, 16, 17}},
        ScanCase{7, kHigh, {6, 5, 4, 3, 2, 13, 14, 15, 16, 17}},
        ScanCase{20, kLow, {19, 18, 17, 16, 15, 26, 27, 28, 29, 30}},
        ScanCase{20, kHigh, {19, 18, 17, 16, 15, 26, 27, 28, 29, 30}},
        ScanCase{36, kLow, {35, 34, 33, 32, 31, 42, 43, 44, 45, 46}},
        ScanCase{36, kHigh, {35, 34, 33, 32, 31, 42, 43, 44, 45, 46}},
        ScanCase{37, kLow, {36, 35, 34, 33, 32, 43, 44, 45, 46, 47}},
        ScanCase{45, kLow, {44, 43, 42, 41, 40, 51, 52, 53, 54, 55}},
        // High end: five down, then the fifth again.
        ScanCase{37, kHigh, {36, 35, 34, 33, 32, 32, 32, 32, 32, 32}},
        ScanCase{45, kHigh, {44, 43, 42, 41, 40, 40, 40, 40, 40, 40}},
        ScanCase{46, kLow, {45, 44, 43, 42, 41, 41, 41, 41, 41, 41}},
        ScanCase{46, kHigh, {45, 44, 43, 42, 41, 41, 41, 41, 41, 41}}),
    [](const ::testing::TestParamInfo<ScanCase>& param) {
        // The name needs both numbers, since position 37, for one, occurs under each edge and
        // gtest refuses duplicate names.
        return "position" + std::to_string(param.param.position) + "_edge" +
               std::to_string(param.param.upperEdge);
    });

TEST(ScanPositions, RefusesAPositionBelowOne) {
    EXPECT_THROW(scanPositions(0, kLowSpeedScanUpperEdge), Error);
}

}  // namespace
}  // namespace kav
