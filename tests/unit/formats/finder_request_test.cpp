// What the set-up finder is asked: a target table or typed forces are taken only when they
// keep the plot's convention, three numbers per row, velocities of 0 or more, compression
// forces of 0 or more and rebound forces of 0 or less; the hardware only when it keeps the
// curves at the wheel of a size that can be scored.

#include "core/formats/finder_request.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/error.h"
#include "error_of.h"
#include "make-workdir/sample_data.h"

namespace kav {
namespace {

TEST(FinderRequest, TypedForcesThatBreakThePlotsSignsAreRefusedByRow) {
    const struct {
        std::vector<TypedTargetRow> rows;
        std::string message;  // empty: taken
    } cases[] = {
        {{{"1", "70", "-90"}, {"2", "", "-160"}, {"3", "160", ""}}, ""},
        {{{"0", "0", "0"}}, ""},
        {{{"1", "70", "-90"}, {"-2", "120", ""}},
         "Row 2 of the typed forces: the velocity -2 is negative; velocities are 0 or more in "
         "both branches, as plotted."},
        {{{"1", "70", "-90"}, {"2", "", "160"}},
         "Row 2 of the typed forces: the rebound force 160 is positive; rebound forces are "
         "negative, as plotted."},
        {{{"1", "-70", ""}},
         "Row 1 of the typed forces: the compression force -70 is negative; compression forces "
         "are positive, as plotted."},
        {{{"1", "70", "-1e200"}},
         "Row 1 of the typed forces: the rebound force -1e+200 is beyond any damper; target "
         "numbers are at most 1e150 in size."},
    };
    for (const auto& c : cases) {
        const std::string error = testing::errorOf([&] { targetOfTypedRows(c.rows); });
        EXPECT_EQ(error, c.message.empty() ? "no error" : c.message);
    }
}

TEST(FinderRequest, AnImportedTableOfOtherThanThreeNumbersPerRowIsRefused) {
    const TextTable four(1, 4, {1, 70, -90, 5});
    EXPECT_EQ(testing::errorOf([&] { targetOfTable(four); }),
              "The imported table has 4 numbers per row; the set-up finder takes exactly three: "
              "velocity, compression force and rebound force at the wheel.");
    const FinderTarget t = targetOfTable(TextTable(2, 3, {1, 70, -90, 2, 120, -160}));
    ASSERT_EQ(t.compression.size(), 2u);
    EXPECT_EQ(t.compression[1].force, 120.0);
    EXPECT_EQ(t.rebound[1].force, -160.0);
}

TEST(FinderRequest, AMotionRatioThatShrinksTheCurvesBeyondAnyScoreIsRefused) {
    const SetupPopupItems items = SetupPopupItems::load(std::filesystem::path(KAV_TEST_WORKDIR) /
                                                        SetupPopupItems::layoutFileName());
    for (const char* ratio : {"1e300", "1e-300"}) {
        DamperSetup setup = sample::defaultSetup();
        setup.motionRatio = ratio;
        EXPECT_NE(testing::errorOf([&] {
                      finderRequest(items, setup, UnitSystem::US, {}, 0.0, 10.0, 10);
                  }).find("scale the curves at the wheel by"),
                  std::string::npos)
            << ratio;
    }
    DamperSetup setup = sample::defaultSetup();
    setup.motionRatio = "1e6";
    EXPECT_EQ(
        testing::errorOf([&] { finderRequest(items, setup, UnitSystem::US, {}, 0.0, 10.0, 10); }),
        "no error");
}

}  // namespace
}  // namespace kav
