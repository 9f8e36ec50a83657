#include "core/synthesis/dynamometer_run.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "error_of.h"

namespace kav {
namespace {

using testing::errorOf;

// A run starts pushing in (negative velocity), passes zero and pulls out. The force at the
// last sample that was not moving outwards is the offset of the dynamometer's load cell.
TEST(DynamometerRun, FoldsOntoPositiveVelocitiesLessTheForceOfTheLastSampleNotMovingOut) {
    const FoldedRun run =
        foldDynamometerRun({-0.2, -0.1, 0.0, 0.1, 0.2, -0.05}, {-300, -140, 12, 150, 310, -60});
    // The last sample at zero or below is the sixth (-0.05 m/s, -60 N): every force gains 60 N.
    EXPECT_EQ(run.speed, (Vector{0.2, 0.1, 0.0, 0.1, 0.2, 0.05}));
    EXPECT_EQ(run.force, (Vector{-240, -80, 72, 210, 370, 0}));
}

TEST(DynamometerRun, UsesOnlyTheSamplesBothColumnsHold) {
    const FoldedRun run = foldDynamometerRun({0.0, 0.1, 0.2}, {5, 105});
    EXPECT_EQ(run.speed, (Vector{0.0, 0.1}));
    EXPECT_EQ(run.force, (Vector{0, 100}));
}

TEST(DynamometerRun, WithoutASampleAtZeroOrBelowTheOffsetIsUnknown) {
    EXPECT_EQ(errorOf([] {
                  (void)foldDynamometerRun({0.1, 0.2}, {10, 20});
              }),
              "The dynamometer run of the loaded set-up has no sample at zero or negative "
              "velocity, so its force offset is unknown.");
    EXPECT_THROW((void)foldDynamometerRun({}, {}), Error);
}

}  // namespace
}  // namespace kav
