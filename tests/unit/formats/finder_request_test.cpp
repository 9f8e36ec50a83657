// What the set-up finder is asked: the target read from an import table, from curves and from
// the small table of typed forces (with the texts it starts with, its conversion between unit
// systems and the messages of what cannot be read), and the request built from the popups'
// item lists and the hardware typed in the main window. A target table or typed forces are
// taken only when they keep the plot's convention: three numbers per row, velocities of 0 or
// more, compression forces of 0 or more and rebound forces of 0 or less; the hardware only
// when it keeps the curves at the wheel of a size that can be scored.

#include "core/formats/finder_request.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/error.h"
#include "error_of.h"
#include "make-workdir/sample_data.h"

namespace kav {
namespace {

using testing::errorOf;
using ::testing::HasSubstr;

// Compares velocities and forces exactly: every case below is read or copied, not computed.
void expectPoints(const std::vector<TargetPoint>& points,
                  const std::vector<TargetPoint>& expected) {
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].velocity, expected[i].velocity) << "point " << i;
        EXPECT_EQ(points[i].force, expected[i].force) << "point " << i;
    }
}

TEST(TargetOfTable, EachRowGivesOnePointPerBranch) {
    const TextTable table = readImportTable("0 0 0\n1 120.5 -80\n2.5 300 -210.25\n", "target.txt");
    const FinderTarget t = targetOfTable(table);
    expectPoints(t.compression, {{0, 0}, {1, 120.5}, {2.5, 300}});
    expectPoints(t.rebound, {{0, 0}, {1, -80}, {2.5, -210.25}});
}

TEST(TargetOfCurves, PointsBeyondTheShorterVectorOfAPairAreLeftOut) {
    const FinderTarget t = targetOfCurves({0, 1, 2}, {0, 10}, {0, 1}, {0, -5, -9});
    expectPoints(t.compression, {{0, 0}, {1, 10}});
    expectPoints(t.rebound, {{0, 0}, {1, -5}});
}

// A curve read at evenly spread velocities: the force where the curve first reaches each one,
// none where it stops short.
TEST(TargetOfCurvesAt, ReadsEvenlySpreadVelocitiesAndLeavesOutThoseNotReached) {
    const Vector velocity{0, 0.1, 0.2, 0.35};
    const FinderTarget t =
        targetOfCurvesAt(velocity, {0, 100, 150, 225}, {0, 0.1, 0.2}, {0, -60, -100}, 0, 0.4, 5);
    ASSERT_EQ(t.compression.size(), 4u);  // 0.4 m/s lies beyond the curve's 0.35 m/s
    const std::vector<double> forces{0, 100, 150, 200};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(t.compression[k].velocity, 0.1 * double(k), 1e-15);
        EXPECT_NEAR(t.compression[k].force, forces[k], 1e-9);
    }
    ASSERT_EQ(t.rebound.size(), 3u);
    EXPECT_NEAR(t.rebound[2].force, -100, 1e-9);
}

TEST(TargetOfCurvesAt, OneVelocityIsTheLowEndOfTheRange) {
    const FinderTarget t =
        targetOfCurvesAt({0, 1}, {0, 100}, {0, 1}, {0, -50}, 0.25, 0.75, std::size_t{1});
    expectPoints(t.compression, {{0.25, 25}});
    expectPoints(t.rebound, {{0.25, -12.5}});
}

TEST(DefaultTypedRows, StartWithTheComparisonVelocitiesOfTheUnitsAndNoForces) {
    const struct {
        UnitSystem units;
        std::vector<std::string> velocities;
    } cases[] = {{UnitSystem::US, {"1", "2", "3", "5", "10"}},
                 {UnitSystem::SI, {"0.025", "0.05", "0.075", "0.125", "0.25"}}};
    for (const auto& c : cases) {
        const std::vector<TypedTargetRow> rows = defaultTypedRows(c.units);
        ASSERT_EQ(rows.size(), c.velocities.size()) << systemName(c.units);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].velocity, c.velocities[i]) << systemName(c.units);
            EXPECT_EQ(rows[i].compression, "");
            EXPECT_EQ(rows[i].rebound, "");
        }
    }
}

TEST(TargetOfTypedRows, BlankRowsAndBlankForcesAreLeftOut) {
    const FinderTarget t = targetOfTypedRows({
        {"1", "40", "-30"},
        {"2", "", "-55.5"},  // rebound only
        {"3", " \t", ""},    // blanks: no point
        {"", "", ""},
        {"fast", "", ""},  // a velocity without forces is not read
        {"5", "1e2", ""},
    });
    expectPoints(t.compression, {{1, 40}, {5, 100}});
    expectPoints(t.rebound, {{1, -30}, {2, -55.5}});
}

TEST(TargetOfTypedRows, NamesTheRowAndColumnOfWhatCannotBeRead) {
    const struct {
        std::vector<TypedTargetRow> rows;
        std::string message;
    } cases[] = {
        {{{"1", "40", ""}, {"2", "many", ""}},
         "Row 2 of the typed forces: the compression force \"many\" is not a number."},
        {{{"1", "", "-3O"}},
         "Row 1 of the typed forces: the rebound force \"-3O\" is not a number."},
        {{{"1,5", "40", ""}}, "Row 1 of the typed forces: the velocity \"1,5\" is not a number."},
        {{{"1", "", ""}, {"2", "", ""}, {" ", "", "-20"}},
         "Row 3 of the typed forces has a rebound force but no velocity."},
        {{{"", "12", ""}}, "Row 1 of the typed forces has a compression force but no velocity."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { targetOfTypedRows(c.rows); }), c.message);
    }
}

TEST(ConvertTypedRows, ComparisonVelocitiesWithoutForcesBecomeThoseOfTheOtherUnits) {
    const std::vector<TypedTargetRow> us = defaultTypedRows(UnitSystem::US);
    const std::vector<TypedTargetRow> si = defaultTypedRows(UnitSystem::SI);
    const std::vector<TypedTargetRow> toSi = convertTypedRows(us, UnitSystem::US, UnitSystem::SI);
    const std::vector<TypedTargetRow> toUs = convertTypedRows(si, UnitSystem::SI, UnitSystem::US);
    for (std::size_t i = 0; i < us.size(); ++i) {
        EXPECT_EQ(toSi[i].velocity, si[i].velocity);  // 1 inch/s becomes 0.025 m/s, not 0.0254
        EXPECT_EQ(toUs[i].velocity, us[i].velocity);
    }
}

TEST(ConvertTypedRows, EveryOtherNumberIsConvertedAndATextThatIsNoNumberStays) {
    const std::vector<TypedTargetRow> rows{
        {"1", "100", "-50"},   // a comparison velocity with forces: converted exactly
        {"4", "", ""},         // not a comparison velocity
        {"2", "lots", "-10"},  // a text that is not a number stays as typed
    };
    const std::vector<TypedTargetRow> si = convertTypedRows(rows, UnitSystem::US, UnitSystem::SI);
    EXPECT_EQ(si[0].velocity, "0.0254");
    EXPECT_EQ(si[0].compression, "445.374");
    EXPECT_EQ(si[0].rebound, "-222.687");
    EXPECT_EQ(si[1].velocity, "0.1016");
    EXPECT_EQ(si[2].compression, "lots");
    EXPECT_EQ(si[2].rebound, "-44.5374");

    const std::vector<TypedTargetRow> back = convertTypedRows(si, UnitSystem::SI, UnitSystem::US);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(back[i].velocity, rows[i].velocity) << "row " << i + 1;
        EXPECT_EQ(back[i].compression, rows[i].compression) << "row " << i + 1;
        EXPECT_EQ(back[i].rebound, rows[i].rebound) << "row " << i + 1;
    }
}

// Item lists that tell every popup apart: "CompressionValve 1", "LSR 2", ...
SetupPopupItems namedItems() {
    SetupPopupItems items;
    for (std::size_t p = 0; p < setupPopups.size(); ++p) {
        for (int i = 1; i <= 2; ++i) {
            items.lists[p].push_back(std::string(setupPopups[p].tag) + " " + std::to_string(i));
        }
    }
    return items;
}

DamperSetup hardware(std::string piston, std::string internalShaft, std::string externalShaft,
                     std::string motionRatio) {
    DamperSetup s;
    s.piston = std::move(piston);
    s.internalShaft = std::move(internalShaft);
    s.externalShaft = std::move(externalShaft);
    s.motionRatio = std::move(motionRatio);
    return s;
}

TEST(FinderRequest, TakesEachBranchsPopupsTheTypedHardwareTheTargetAndTheRange) {
    FinderTarget target{{{1, 40}}, {{1, -30}, {2, -50}}};
    const FinderRequest r = finderRequest(namedItems(), hardware("46", "0", "14", "1.15"),
                                          UnitSystem::SI, target, 0.5, 3, 7);

    EXPECT_EQ(r.compression.valves.front(), "CompressionValve 1");
    EXPECT_EQ(r.compression.springs.front(), "CompressionSpring 1");
    EXPECT_EQ(r.compression.highSpeed.front(), "HSC 1");
    EXPECT_EQ(r.compression.lowSpeed.back(), "LSC 2");
    EXPECT_EQ(r.rebound.valves.back(), "ReboundValve 2");
    EXPECT_EQ(r.rebound.springs.front(), "ReboundSpring 1");
    EXPECT_EQ(r.rebound.highSpeed.front(), "HSR 1");
    EXPECT_EQ(r.rebound.lowSpeed.front(), "LSR 1");

    expectPoints(r.compressionTarget, {{1, 40}});
    expectPoints(r.reboundTarget, {{1, -30}, {2, -50}});
    EXPECT_EQ(r.minVelocity, 0.5);
    EXPECT_EQ(r.maxVelocity, 3);
    EXPECT_EQ(r.top, 7u);

    // Against the reference piston (36 mm around a 12 mm shaft, 1152 mm^2 times pi / 4): a
    // 46 mm piston around no shaft and around a 14 mm shaft.
    EXPECT_NEAR(r.hardware.areas.compscale, 2116.0 / 1152.0, 1e-12);
    EXPECT_NEAR(r.hardware.areas.rebscale, 1920.0 / 1152.0, 1e-12);
    EXPECT_EQ(r.hardware.motionRatio, 1.15);
    EXPECT_EQ(r.hardware.units.velocity, UnitFactors::si().velocity);
    EXPECT_EQ(r.hardware.units.force, UnitFactors::si().force);

    const FinderRequest us =
        finderRequest(namedItems(), hardware("36", "12", "12", "1"), UnitSystem::US, {}, 0, 10, 1);
    EXPECT_EQ(us.hardware.units.velocity, UnitFactors::us().velocity);
    EXPECT_EQ(us.hardware.units.force, UnitFactors::us().force);
    EXPECT_NEAR(us.hardware.areas.compscale, 1.0, 1e-12);
}

TEST(FinderRequest, NamesTheHardwareFieldThatIsNotAUsableNumber) {
    const struct {
        DamperSetup setup;
        std::string field;
    } cases[] = {
        {hardware("4 6", "0", "14", "1"), "\"Piston\""},
        {hardware("46", "-1", "14", "1"), "\"Internal Shaft\""},
        {hardware("46", "0", "fourteen", "1"), "\"External Shaft\""},
        {hardware("46", "0", "14", "0"), "\"Motion Ratio [W/D]\""},
        {hardware("12", "0", "14", "1"), "must be larger than the field \"External Shaft\""},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(
            errorOf([&] { finderRequest(namedItems(), c.setup, UnitSystem::US, {}, 0, 10, 10); }),
            HasSubstr(c.field));
    }
}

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
