/*
 * Checks the way from a damper set-up, held as typed texts and popup choices, to a finished curve
 * record and its wheel curve. The early tests take the steps singly: labels, data indices, area
 * and motion ratios, then one branch made from a matrix curve and two bleed curves. The later ones
 * run the whole synthesis on a small valving matrix and bleed table built from formulas, and
 * compare it with the single-branch function fed with the same numbers. Failing input is checked
 * by its message, since that text has to name the field, popup or branch concerned.
 */
#include "core/synthesis/damper_synthesis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/formats/valving_files.h"
#include "make-workdir/sample_data.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/matfile/matfile.h"
#include "core/synthesis/curve_interpolation.h"
#include "error_of.h"

namespace kav {
namespace {

using ::testing::HasSubstr;

using testing::errorOf;

using sample::defaultSetup;

// ---- labels ----

TEST(CurveLabels, FollowTheSetUpCharacterForCharacter) {
    const DamperSetup s = defaultSetup();
    EXPECT_EQ(curveLabel1(1, s), "1  Comp:  C3-S2  LSC30 - HSC10  /   Reb:  R3-S2  LSR30 - HSR10");
    EXPECT_EQ(curveLabel2(s), "     MR:1    Internal shaft:12    External shaft:12    Piston:36");

    DamperSetup t = s;
    t.compressionValve.item = "Digressive 2";
    t.compressionSpring.item = "0.15";
    t.lsc.item = "0";
    t.hsc.item = "7";
    t.reboundValve.item = "Lin";
    t.reboundSpring.item = "0.20";
    t.lsr.item = "12";
    t.hsr.item = "3";
    t.motionRatio = " 1.50";  // texts as typed, blanks included
    t.internalShaft = "0";
    t.externalShaft = "14";
    // A label made from the parsed number would lose the trailing zero here and the leading blank
    // of the motion ratio.
    t.piston = "46.0";
    EXPECT_EQ(curveLabel1(14, t),
              "14  Comp:  Digressive 2-0.15  LSC0 - HSC7  /   Reb:  Lin-0.20  LSR12 - HSR3");
    EXPECT_EQ(curveLabel2(t),
              "     MR: 1.50    Internal shaft:0    External shaft:14    Piston:46.0");
}

// ---- data indices ----

TEST(DataIndices, AdjusterClicksPlusOneAndPopupPositions) {
    // Adjuster items count clicks from 0 while the data positions count from 1, so item 0 gives
    // index 1 and the start-up HSC of 10 gives 11. Valves and springs use the popup position as it
    // is.
    DamperSetup s = defaultSetup();
    s.lsc.item = "0";
    // 42 clicks give 43 whatever the data hold: this step sees the set-up alone, and a position
    // past the end is refused later, in the synthesis.
    s.lsr.item = "42";
    // Blanks around the number are accepted: 7 + 1 = 8.
    s.hsr.item = " 7 ";
    const DataIndices i = dataIndices(s);
    EXPECT_EQ(i.compressionValve, 3);
    EXPECT_EQ(i.compressionSpring, 2);
    EXPECT_EQ(i.lsc, 1);
    EXPECT_EQ(i.hsc, 11);
    EXPECT_EQ(i.reboundValve, 3);
    EXPECT_EQ(i.reboundSpring, 2);
    EXPECT_EQ(i.lsr, 43);
    EXPECT_EQ(i.hsr, 8);
}

TEST(DataIndices, AnAdjusterItemThatIsNoWholeNumberIsRefused) {
    struct Case {
        PopupChoice DamperSetup::*popup;
        const char* name;
        const char* item;
    };
    for (const Case& c : std::vector<Case>{{&DamperSetup::lsc, "LSC", "3.5"},
                                           {&DamperSetup::hsc, "HSC", "ten"},
                                           {&DamperSetup::lsr, "LSR", ""},
                                           {&DamperSetup::hsr, "HSR", "-"}}) {
        // Starting again from the defaults keeps the other three adjusters valid, so the message
        // can come from the spoiled one alone. The parentheses below are needed because .item
        // binds tighter than .* does.
        DamperSetup s = defaultSetup();
        (s.*c.popup).item = c.item;
        const std::string message = errorOf([&] { dataIndices(s); });
        EXPECT_THAT(message, HasSubstr(std::string("popup \"") + c.name + "\" shows \"" + c.item +
                                       "\", which is not a whole number of clicks."));
    }
    DamperSetup s = defaultSetup();
    // 1e12 is a whole number, so it gets a message of its own about size and not the one about
    // clicks.
    s.hsr.item = "1e12";
    EXPECT_EQ(errorOf([&] { dataIndices(s); }),
              "The adjuster popup \"HSR\" shows \"1e12\", which is beyond any adjuster position.");
}

// ---- typed numbers ----

TEST(AreaRatios, TheStartUpDimensionsGiveExactlyOne) {
    // Piston 36 with shafts of 12 is also the reference in the denominator, so both ratios divide
    // equal areas and come out as 1 without rounding.
    const AreaRatios r = areaRatios(defaultSetup());
    EXPECT_EQ(r.compscale, 1.0);
    EXPECT_EQ(r.rebscale, 1.0);
}

TEST(AreaRatios, CompressionUsesTheInternalShaftAndReboundTheExternal) {
    DamperSetup s = defaultSetup();
    s.internalShaft = "0";  // 36^2 against 36^2 - 12^2
    AreaRatios r = areaRatios(s);
    // 1296 / 1152 = 1.125 has an exact double, which is why this compares without a tolerance.
    EXPECT_EQ(r.compscale, 9.0 / 8.0);
    EXPECT_EQ(r.rebscale, 1.0);

    // The mirror case: taking away the external shaft moves the rebound ratio and leaves
    // compression at 1. The piston text 36.0 must read as the same number as 36.
    s = defaultSetup();
    s.externalShaft = "0";
    s.piston = "36.0";
    r = areaRatios(s);
    EXPECT_EQ(r.compscale, 1.0);
    EXPECT_EQ(r.rebscale, 9.0 / 8.0);

    s.piston = "46";
    s.internalShaft = "16";
    s.externalShaft = "14";
    r = areaRatios(s);
    // (46^2 - 16^2) / (36^2 - 12^2) and (46^2 - 14^2) / (36^2 - 12^2)
    EXPECT_NEAR(r.compscale, 1860.0 / 1152.0, 1e-15);
    // The two quotients are about 1.6146 and 1.6667, neither exact in binary, so the last digit is
    // left open.
    EXPECT_NEAR(r.rebscale, 1920.0 / 1152.0, 1e-15);
}

TEST(TypedNumbers, EntriesThatAreNoNumbersNameTheFieldAndTheText) {
    struct Case {
        std::string DamperSetup::*field;
        const char* typed;
        const char* expected;
    };
    // The texts fail in different ways: a unit after the number, nothing at all, and two numbers
    // with a blank between. A parser that stopped at the first character it could not use would
    // let the first and third pass.
    const std::vector<Case> cases{
        {&DamperSetup::piston, "36mm",
         "The field \"Piston\" holds \"36mm\", which is not a number."},
        {&DamperSetup::internalShaft, "",
         "The field \"Internal Shaft\" holds \"\", which is not a number."},
        {&DamperSetup::externalShaft, "1 2",
         "The field \"External Shaft\" holds \"1 2\", which is not a number."},
    };
    for (const Case& c : cases) {
        DamperSetup s = defaultSetup();
        s.*c.field = c.typed;
        EXPECT_EQ(errorOf([&] { areaRatios(s); }), c.expected);
    }
    // The motion ratio is read by a function of its own, hence a check outside the loop.
    DamperSetup s = defaultSetup();
    s.motionRatio = "one";
    EXPECT_EQ(errorOf([&] { motionRatioValue(s); }),
              "The field \"Motion Ratio [W/D]\" holds \"one\", which is not a number.");
}

TEST(TypedNumbers, AShaftNotSmallerThanThePistonLeavesNoArea) {
    DamperSetup s = defaultSetup();
    // A shaft equal to the piston leaves an area of 0, which is refused like a negative one: the
    // ratio would turn forces into 0 and divide velocities by 0.
    s.internalShaft = "36";
    EXPECT_EQ(errorOf([&] { areaRatios(s); }),
              "The compression piston area is 0 mm\u00b2: the field \"Piston\" (\"36\") must be "
              "larger than the field \"Internal Shaft\" (\"36\").");
    s = defaultSetup();
    // pi / 4 * (36^2 - 40^2) = 0.785398 * -304 = -238.761. The internal shaft is back at its
    // default, so compression passes and the rebound area is the one reported.
    s.externalShaft = "40";
    EXPECT_THAT(errorOf([&] { areaRatios(s); }),
                HasSubstr("The rebound piston area is -238.761 mm\u00b2"));
}

TEST(TypedNumbers, TheMotionRatioMustBePositive) {
    DamperSetup s = defaultSetup();
    s.motionRatio = "0.85";
    EXPECT_EQ(motionRatioValue(s), 0.85);
    // Wheel forces are divided by this ratio, so 0 has no result, and a negative one would turn
    // the signs of both branches round.
    for (const char* typed : {"0", "-1.2"}) {
        s.motionRatio = typed;
        EXPECT_EQ(errorOf([&] { motionRatioValue(s); }),
                  std::string("The field \"Motion Ratio [W/D]\" holds \"") + typed +
                      "\": the motion ratio must be greater than 0.");
    }
}

// A negative diameter would give the area of the positive one; a shaft may be 0 (no shaft).
TEST(TypedNumbers, DiametersMustBePositiveShaftsMayBeZero) {
    struct Case {
        std::string DamperSetup::*field;
        const char* typed;
        const char* expected;  // "" when the set-up has areas
    };
    // 1e300 is a valid number, but its square would be 1e600, past the largest double of about
    // 1.8e308, so the area check and not the number check has to catch it.
    const std::vector<Case> cases{
        {&DamperSetup::piston, "-36",
         "The field \"Piston\" holds \"-36\": a diameter must be more than 0 mm."},
        {&DamperSetup::piston, "0",
         "The field \"Piston\" holds \"0\": a diameter must be more than 0 mm."},
        {&DamperSetup::internalShaft, "-12",
         "The field \"Internal Shaft\" holds \"-12\": a shaft diameter must be 0 or more mm."},
        {&DamperSetup::externalShaft, "-0.5",
         "The field \"External Shaft\" holds \"-0.5\": a shaft diameter must be 0 or more mm."},
        {&DamperSetup::piston, "1e300",
         "The compression piston area of the field \"Piston\" (\"1e300\") around the field "
         "\"Internal Shaft\" (\"12\") is beyond any number of mm\u00b2."},
        {&DamperSetup::internalShaft, "0", ""},
    };
    for (const Case& c : cases) {
        DamperSetup s = defaultSetup();
        s.*c.field = c.typed;
        // An empty expected text marks the set-up that must succeed; without the internal shaft
        // its ratio is 1296 / 1152 = 1.125.
        if (*c.expected == '\0') {
            EXPECT_GT(areaRatios(s).compscale, 1.0) << c.typed;
        } else {
            EXPECT_EQ(errorOf([&] { areaRatios(s); }), c.expected) << c.typed;
        }
    }
}

// ---- one branch ----

// Measured curves of a small damper: a bleed of 2000 N per m/s in parallel with a shim stack
// that opens at 150 N (4000 N per m/s above). The valving-matrix curve holds the reference
// bleed; the chosen bleed is twice as stiff.
struct BranchData {
    // Measured curve of the chosen valving, with the reference bleed and the shims together.
    Vector dynoVelocity, dynoForce;
    // The bleed that is taken out of the measured curve.
    Vector referenceVelocity, referenceForce;
    // The bleed that is put in its place.
    Vector chosenVelocity, chosenForce;
};

BranchData branchData() {
    BranchData d;
    // The last force is not a whole number, so the grid has to stop at 1200 and not at the
    // measured end.
    d.dynoForce = {0.0, 50.0, 100.0, 150.0, 200.0, 400.0, 800.0, 1200.5};
    for (double f : d.dynoForce) {
        // Parallel paths share the force and their velocities add: at 400 N the bleed gives 0.2
        // m/s and the shims 250 / 4000 = 0.0625, together 0.2625.
        d.dynoVelocity.push_back(f / 2000.0 + (f > 150.0 ? (f - 150.0) / 4000.0 : 0.0));
    }
    d.referenceForce = {0.0, 100.0, 200.0, 300.0, 400.0};
    d.chosenForce = d.referenceForce;
    for (double f : d.referenceForce) {
        d.referenceVelocity.push_back(f / 2000.0);
        // Both bleed curves stop at 400 N while the grid runs to 1200, so the synthesis has to
        // carry them on past their last sample.
        d.chosenVelocity.push_back(f / 4000.0);
    }
    return d;
}

BranchCurve synthesize(const BranchData& d) {
    return synthesizeBranch(d.dynoVelocity, d.dynoForce, d.referenceVelocity, d.referenceForce,
                            d.chosenVelocity, d.chosenForce);
}

TEST(SynthesizeBranch, ShimPartCorrectedThenChosenBleedAdded) {
    const BranchData d = branchData();
    const BranchCurve b = synthesize(d);
    // The grid steps in whole newtons from 0, so a position in these vectors is also the force in
    // N, and index 1000 below means 1000 N.
    const Vector grid = forceGrid(1200.5);
    EXPECT_EQ(b.forceGrid, grid);
    // The same steps in the same order, from the three resamplings.
    const Vector dyno = curve(d.dynoVelocity, d.dynoForce, grid).xspline;
    // Bleeds are interpolated as force over velocity, the matrix curve as velocity over force,
    // hence two different resampling functions.
    const Vector reference = bleed(d.referenceVelocity, d.referenceForce, grid).xspline;
    const Vector chosen = bleed(d.chosenVelocity, d.chosenForce, grid).xspline;
    Vector shim(grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i) {
        shim[i] = dyno[i] - reference[i];
    }
    // The correction belongs between the subtraction and the addition: it smooths the start of the
    // shim part alone, and the chosen bleed is added untouched.
    shim = correction(shim);
    ASSERT_EQ(b.velocity.size(), grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i) {
        // Exact equality holds as long as the synthesis does these operations in this order, since
        // floating-point results depend on it.
        ASSERT_EQ(b.velocity[i], shim[i] + chosen[i]) << "force " << i;
    }
    // Far from the ramps: shim velocity (F - 150) / 4000 plus the chosen bleed's F / 4000,
    // within what the splines through the kinked measured curve allow.
    EXPECT_NEAR(b.velocity[1000], 850.0 / 4000.0 + 1000.0 / 4000.0, 2e-3);
    EXPECT_EQ(b.velocity[0], 0.0);
}

TEST(SynthesizeBranch, TheReferenceBleedChosenGivesBackTheMatrixCurveAfterTheRamp) {
    BranchData d = branchData();
    // chosenForce already equals referenceForce, so copying the velocities makes the two bleeds
    // equal in value while they stay separate vectors.
    d.chosenVelocity = d.referenceVelocity;
    const BranchCurve b = synthesize(d);
    const Vector dyno = curve(d.dynoVelocity, d.dynoForce, b.forceGrid).xspline;
    // The shim part is smallest at 131 N here, so the ramp covers 0 ... 132 N. Beyond it the
    // curve is the resampled matrix curve, up to the rounding of taking the bleed out and
    // putting it back.
    EXPECT_EQ(b.velocity[0], 0.0);
    // Index 132 still differs, which shows that the loop's start at 133 is the true end of the
    // ramp and not a guess with room to spare.
    EXPECT_GT(std::fabs(b.velocity[132] - dyno[132]), 1e-6);
    for (std::size_t i = 133; i < dyno.size(); ++i) {
        EXPECT_NEAR(b.velocity[i], dyno[i], 1e-15) << "force " << i;
    }
    // The very same records for both bleeds, as the data give them when the low-speed
    // adjuster is at the reference position: resampled once, the same numbers to the bit.
    const BranchCurve same =
        synthesizeBranch(d.dynoVelocity, d.dynoForce, d.referenceVelocity, d.referenceForce,
                         d.referenceVelocity, d.referenceForce);
    EXPECT_EQ(same.forceGrid, b.forceGrid);
    EXPECT_EQ(same.velocity, b.velocity);
}

TEST(SynthesizeBranch, FailuresSayWhichCurve) {
    BranchData d = branchData();
    // The grid length comes from the last force, 1.5 N, although 120 N stands before it: the whole
    // newtons 0 and 1 make 2 points.
    d.dynoForce = {0.0, 20.0, 40.0, 60.0, 80.0, 98.5, 120.0, 1.5};  // ends at 1.5 N
    EXPECT_EQ(errorOf([&] { synthesize(d); }),
              "the valving-matrix curve reaches only 1.5 N: its force grid has 2 points, and the "
              "bleed ramp needs at least 100 (a largest force of at least 99 N).");
    d = branchData();
    // Bleeds are interpolated with velocity as abscissa, so a repeated velocity breaks them, here
    // 0.025 m/s twice.
    d.chosenVelocity[2] = d.chosenVelocity[1];
    EXPECT_THAT(errorOf([&] { synthesize(d); }),
                HasSubstr("the chosen bleed curve: The measured bleed curve cannot be interpolated "
                          "as force over velocity"));
    d = branchData();
    d.referenceForce.pop_back();
    EXPECT_THAT(errorOf([&] { synthesize(d); }),
                HasSubstr("the reference bleed curve: The measured curve has 5 velocities but 4 "
                          "forces."));
    d = branchData();
    // The matrix curve has force as its abscissa, so here the repeated force counts. The message
    // numbers points from 1: entries 2 and 3 are its points 3 and 4.
    d.dynoForce[3] = d.dynoForce[2];
    EXPECT_THAT(errorOf([&] { synthesize(d); }),
                HasSubstr("the valving-matrix curve: The measured curve cannot be interpolated as "
                          "velocity over force (forces as abscissae). A spline needs distinct "
                          "abscissae: the abscissa 100 occurs at points 3 and 4."));
    d = branchData();
    for (std::size_t i = 0; i < d.dynoForce.size(); ++i) {
        // At 100 N this gives 0.025 m/s, less than the 0.05 m/s of the reference bleed, so the
        // shim part would be -0.025 m/s and falls from the start on.
        d.dynoVelocity[i] = d.dynoForce[i] / 4000.0;  // stiffer than its own bleed
    }
    EXPECT_THAT(errorOf([&] { synthesize(d); }),
                HasSubstr("the shim part (valving-matrix curve minus reference bleed): The start "
                          "of the curve cannot be smoothed"));
}

// ---- the whole curve record ----

// A small damper family. Bleed record r: velocity F / (1000 + 40 r) m/s, measured to 600 N;
// record 31 is the reference bleed. Matrix curve {valve, spring}(high-speed index): the
// reference bleed in parallel with a shim stack that opens at 100 + 20 h N and then gives
// (2000 + 500 valve + 300 spring) N per m/s; compression measured to 1500.4 N, rebound to
// 1800.7 N.
Vector bleedForces() {
    return {0.0, 100.0, 200.0, 300.0, 450.0, 600.0};
}

// Records count from 1: record 31, which belongs to 30 clicks, gives 1000 + 1240 = 2240 N per m/s.
// matrixVelocities has that 2240 built in, so the two must change together.
Vector bleedVelocities(int record) {
    Vector v;
    for (double f : bleedForces()) {
        v.push_back(f / (1000.0 + 40.0 * record));
    }
    return v;
}

Vector matrixForces(bool compression) {
    // The two ends differ and neither is a whole number, so the grids get 1501 and 1801 points and
    // a mix-up of the branches shows in the sizes.
    const double last = compression ? 1500.4 : 1800.7;
    return {0.0, 60.0, 120.0, 180.0, 260.0, 380.0, 520.0, 700.0, 950.0, 1200.0, last};
}

Vector matrixVelocities(bool compression, int valve, int spring, int highSpeed) {
    const double preload = 100.0 + 20.0 * highSpeed;
    // No two pairs of valve and spring share a stiffness (2800, 3100, 3300, 3600, 3800 and 4100),
    // so a wrong choice yields another curve and the comparisons notice it.
    const double stiffness = 2000.0 + 500.0 * valve + 300.0 * spring;
    Vector v;
    for (double f : matrixForces(compression)) {
        // With valve 3, spring 2 and high-speed index 11 the preload is 320 N and the stiffness
        // 4100 N per m/s, so 700 N gives 700 / 2240 + 380 / 4100 = 0.3125 + 0.0927 = 0.4052 m/s.
        v.push_back(f / 2240.0 + (f > preload ? (f - preload) / stiffness : 0.0));
    }
    return v;
}

mat::Value curveRecords(const std::vector<Vector>& curves) {
    std::vector<std::vector<mat::Value>> elements;
    for (const Vector& c : curves) {
        // A struct element here has one field, so its value list has one entry, the curve as a row
        // vector.
        elements.push_back({mat::Value::row(c)});
    }
    return mat::Value::structArray(1, curves.size(), {"data"}, std::move(elements));
}

// The start-up set-up uses valve 3, spring 2, high-speed index 11 and bleed record 31, so smaller
// sizes would put it outside the data; one bleed record is left to spare.
constexpr int valves = 3, springs = 2, highSpeeds = 11, bleedRecords = 32;

// One valving-matrix variable: cells {valve, spring} in column-major order.
ValvingTable matrixTable(bool compression, bool velocities, const std::string& name) {
    std::vector<mat::Value> cells;
    for (int spring = 1; spring <= springs; ++spring) {
        // The valve runs fastest because column-major order goes down the rows first: {1,2} is the
        // fourth cell and {3,2} the sixth. With the loops swapped, choices would fetch other
        // curves.
        for (int valve = 1; valve <= valves; ++valve) {
            std::vector<Vector> curves;
            // h is the data index and not the click count: 10 clicks read the eleventh curve. The
            // forces do not depend on it and are repeated, so both tables have the same shape.
            for (int h = 1; h <= highSpeeds; ++h) {
                curves.push_back(velocities ? matrixVelocities(compression, valve, spring, h)
                                            : matrixForces(compression));
            }
            cells.push_back(curveRecords(curves));
        }
    }
    return valvingTableFromMat(mat::Value::cell(valves, springs, std::move(cells)), name);
}

ValvingMatrix fixtureMatrix() {
    return {matrixTable(true, true, "compvel"), matrixTable(true, false, "compforce"),
            matrixTable(false, true, "rebvel"), matrixTable(false, false, "rebforce")};
}

BleedData fixtureBleed() {
    std::vector<Vector> velocities;
    std::vector<Vector> forces;
    // One bleed table serves compression and rebound; LSC and LSR pick their records from it
    // independently.
    for (int r = 1; r <= bleedRecords; ++r) {
        velocities.push_back(bleedVelocities(r));
        forces.push_back(bleedForces());
    }
    return {recordVectorsFromMat(curveRecords(velocities), "bleedvel"),
            recordVectorsFromMat(curveRecords(forces), "bleedforce")};
}

// The branch that the fixture's data give for the chosen indices.
BranchCurve expectedBranch(bool compression, int valve, int spring, int highSpeed, int bleed) {
    // Record 31 is fixed as the reference, and the last argument picks the chosen bleed. The
    // synthesis is compared with the same branch function, so tests built on this helper show
    // which records were picked and leave the arithmetic to the SynthesizeBranch tests.
    return synthesizeBranch(matrixVelocities(compression, valve, spring, highSpeed),
                            matrixForces(compression), bleedVelocities(31), bleedForces(),
                            bleedVelocities(bleed), bleedForces());
}

class SynthesizeCurve : public ::testing::Test {
protected:
    // googletest makes a new fixture object for each test, so these tables are built afresh each
    // time and no test can pass changes on to another.
    const ValvingMatrix matrix = fixtureMatrix();
    const BleedData bleedData = fixtureBleed();
};

TEST_F(SynthesizeCurve, TheStartUpSetUpInSiUnits) {
    const CurveRecord r = synthesizeCurve(matrix, bleedData, defaultSetup(), 1, UnitFactors::si());
    // 30 low-speed clicks pick record 31, the reference itself, so the bleed that is taken out is
    // also the one put back.
    const BranchCurve c = expectedBranch(true, 3, 2, 11, 31);
    const BranchCurve b = expectedBranch(false, 3, 2, 11, 31);
    EXPECT_EQ(r.cmpvelocity, c.velocity);
    EXPECT_EQ(r.cmpforce, forceGrid(1500.4));
    EXPECT_EQ(r.rebvelocity, b.velocity);
    ASSERT_EQ(r.rebforce.size(), 1801u);
    for (std::size_t i = 0; i < r.rebforce.size(); ++i) {
        // Rebound forces are stored negative although the branch is computed on a positive grid.
        // At i = 0 the expected value is -0.0, which compares equal to 0.0.
        ASSERT_EQ(r.rebforce[i], -static_cast<double>(i));
    }
    EXPECT_EQ(r.compscale, 1.0);
    EXPECT_EQ(r.rebscale, 1.0);
    EXPECT_EQ(r.gasforce, 0.0);
    EXPECT_EQ(r.motionratio, 1.0);
    // SI, area ratios 1, motion ratio 1: the wheel is the damper.
    EXPECT_EQ(r.compression_velocity, r.cmpvelocity);
    EXPECT_EQ(r.compression_force, r.cmpforce);
    EXPECT_EQ(r.rebound_velocity, r.rebvelocity);
    EXPECT_EQ(r.rebound_force, r.rebforce);
    EXPECT_EQ(r.curveID1, "1  Comp:  C3-S2  LSC30 - HSC10  /   Reb:  R3-S2  LSR30 - HSR10");
    EXPECT_EQ(r.curveID2, "     MR:1    Internal shaft:12    External shaft:12    Piston:36");
}

TEST_F(SynthesizeCurve, UsUnitsAreaRatioAndMotionRatioReachTheWheel) {
    DamperSetup s = defaultSetup();
    s.compressionValve = {1, "C1"};
    s.lsc.item = "12";  // bleed record 13
    s.hsc.item = "3";   // high-speed index 4
    s.reboundSpring = {1, "S1"};
    s.lsr.item = "5";
    s.motionRatio = "2";
    s.internalShaft = "0";
    const CurveRecord r = synthesizeCurve(matrix, bleedData, s, 7, UnitFactors::us());
    EXPECT_EQ(r.cmpvelocity, expectedBranch(true, 1, 2, 4, 13).velocity);
    EXPECT_EQ(r.rebvelocity, expectedBranch(false, 3, 1, 11, 6).velocity);
    EXPECT_EQ(r.compscale, 9.0 / 8.0);
    EXPECT_EQ(r.rebscale, 1.0);
    EXPECT_EQ(r.motionratio, 2.0);
    const double inches = 39.37007874015748;
    const double pound = 4.45374;
    ASSERT_EQ(r.compression_velocity.size(), r.cmpvelocity.size());
    for (std::size_t i = 0; i < r.cmpvelocity.size(); ++i) {
        // 1 m/s at the damper becomes 39.37 / 1.125 * 2, about 69.99 inches per second at the
        // wheel.
        ASSERT_EQ(r.compression_velocity[i], r.cmpvelocity[i] * inches / 1.125 * 2.0);
        // 1000 N at the damper become 1125 / 4.45374 / 2, about 126.3. The gas term is 0 but stays
        // in the formula, so the test mirrors the order of operations that the exact comparison
        // relies on.
        ASSERT_EQ(r.compression_force[i], (r.cmpforce[i] * 1.125 / pound + 0.0 / pound) / 2.0);
        ASSERT_GE(r.compression_force[i], 0.0);
    }
    ASSERT_EQ(r.rebound_velocity.size(), r.rebvelocity.size());
    for (std::size_t i = 0; i < r.rebvelocity.size(); ++i) {
        ASSERT_EQ(r.rebound_velocity[i], r.rebvelocity[i] * inches / 1.0 * 2.0);
        ASSERT_EQ(r.rebound_force[i], (r.rebforce[i] * 1.0 / pound + 0.0 / pound) / 2.0);
        // This sign rule holds because the gas force is 0; a positive one would lift the small
        // rebound forces above 0.
        ASSERT_LE(r.rebound_force[i], 0.0);
    }
    EXPECT_EQ(r.curveID1, "7  Comp:  C1-S2  LSC12 - HSC3  /   Reb:  R3-S1  LSR5 - HSR10");
    EXPECT_EQ(r.curveID2, "     MR:2    Internal shaft:0    External shaft:12    Piston:36");
    // The raw fields do not depend on units, areas or motion ratio.
    s.motionRatio = "1";
    s.internalShaft = "12";
    const CurveRecord si = synthesizeCurve(matrix, bleedData, s, 7, UnitFactors::si());
    EXPECT_EQ(si.cmpvelocity, r.cmpvelocity);
    EXPECT_EQ(si.rebvelocity, r.rebvelocity);
}

// The wheel curve made alone is the record's wheel curve to the bit, and a set-up that gives
// no record gives no wheel curve either, with the same message: set-ups in both unit systems,
// with area and motion ratios, and set-ups wrong in their typed fields, their choices and
// their result.
TEST_F(SynthesizeCurve, TheWheelCurveAloneIsTheRecordsWheelCurve) {
    // The first three set-ups must succeed and the other five must fail; the i < 3 at the end of
    // the loop depends on this order.
    std::vector<DamperSetup> setups(8, defaultSetup());
    setups[1].compressionValve = {1, "C1"};
    setups[1].lsc.item = "12";
    setups[1].reboundSpring = {1, "S1"};
    setups[1].lsr.item = "5";
    setups[1].motionRatio = "2";
    setups[1].internalShaft = "0";
    setups[2].piston = "46";
    setups[2].externalShaft = "14";
    setups[3].motionRatio = "1e-307";  // forces beyond any number
    setups[4].lsr.item = "40";         // a bleed record beyond the data
    setups[5].piston = "10";           // no piston area
    setups[6].motionRatio = "1e200";   // velocities beyond the usable sizes
    setups[7].hsc.item = "x";
    for (std::size_t i = 0; i < setups.size(); ++i) {
        for (const UnitFactors units : {UnitFactors::si(), UnitFactors::us()}) {
            std::string recordError = "none", wheelError = "none";
            // After an error these stay as constructed, without samples, so the vector comparisons
            // below hold for failing set-ups too.
            CurveRecord r;
            WheelCurve w;
            try {
                r = synthesizeCurve(matrix, bleedData, setups[i], 1, units);
            } catch (const Error& e) {
                recordError = e.what();
            }
            try {
                w = synthesizeWheelCurve(matrix, bleedData, setups[i], units);
            } catch (const Error& e) {
                wheelError = e.what();
            }
            EXPECT_EQ(wheelError, recordError) << "set-up " << i;
            EXPECT_EQ(w.compression_velocity, r.compression_velocity) << "set-up " << i;
            EXPECT_EQ(w.compression_force, r.compression_force) << "set-up " << i;
            EXPECT_EQ(w.rebound_velocity, r.rebound_velocity) << "set-up " << i;
            EXPECT_EQ(w.rebound_force, r.rebound_force) << "set-up " << i;
            EXPECT_EQ(recordError == "none", i < 3) << "set-up " << i << ": " << recordError;
        }
    }
}

TEST_F(SynthesizeCurve, ChoicesBeyondTheDataNameTheBranchAndThePosition) {
    DamperSetup s = defaultSetup();
    s.lsr.item = "40";  // bleed record 41 of 32
    const std::string bleedMessage =
        errorOf([&] { synthesizeCurve(matrix, bleedData, s, 1, UnitFactors::si()); });
    EXPECT_THAT(bleedMessage,
                HasSubstr("Rebound curve (valve \"R3\", spring \"S2\", HSR \"10\", LSR \"40\"; "
                          "rebvel{3,2}(11), bleed record 41): "));
    EXPECT_THAT(bleedMessage, HasSubstr("low-speed position index 41"));

    s = defaultSetup();
    s.hsc.item = "11";  // high-speed index 12 of 11
    const std::string matrixMessage =
        errorOf([&] { synthesizeCurve(matrix, bleedData, s, 1, UnitFactors::si()); });
    EXPECT_THAT(matrixMessage, HasSubstr("Compression curve (valve \"C3\", spring \"S2\", HSC "
                                         "\"11\", LSC \"30\"; compvel{3,2}(12), bleed record 31)"));
    EXPECT_THAT(matrixMessage, HasSubstr("high-speed position index 12"));

    s = defaultSetup();
    s.compressionValve = {4, "C4"};
    EXPECT_THAT(errorOf([&] { synthesizeCurve(matrix, bleedData, s, 1, UnitFactors::si()); }),
                HasSubstr("Compression curve (valve \"C4\""));
}

// Nothing that is not a finite number reaches a stored curve: a motion ratio of 1e-307 is a
// number, but the forces at the wheel, divided by it, overflow.
TEST_F(SynthesizeCurve, ACurveWithValuesBeyondAnyNumberIsRefused) {
    DamperSetup s = defaultSetup();
    // The quotient passes the largest double from 18 N upwards (18 / 1e-307 = 1.8e308), so the
    // first few forces are still finite. The pattern leaves the point number open.
    s.motionRatio = "1e-307";
    EXPECT_THAT(errorOf([&] { synthesizeCurve(matrix, bleedData, s, 1, UnitFactors::si()); }),
                ::testing::MatchesRegex(
                    "The set-up gives no finite curve: the compression force at the wheel is inf "
                    "at point [0-9]+ of [0-9]+\\. The typed fields: \"Motion Ratio \\[W/D\\]\" "
                    "\"1e-307\", \"Internal Shaft\" \"12\", \"External Shaft\" \"12\", "
                    "\"Piston\" \"36\"\\."));
}

// A text with a line break or ESC comes only from a hostile file; its label lines would break
// the export block, so it is refused, shown escaped.
TEST_F(SynthesizeCurve, ControlCharactersInTypedTextsAreRefused) {
    DamperSetup s = defaultSetup();
    // Positions in the message count from 1, so the carriage return after the digit is character
    // 2.
    s.motionRatio = "1\r\n\r\n";
    EXPECT_EQ(errorOf([&] { synthesizeCurve(matrix, bleedData, s, 1, UnitFactors::si()); }),
              "The field \"Motion Ratio [W/D]\" holds \"1\\r\\n\\r\\n\": character 2 is a "
              "control character, which a typed number cannot hold.");
    s = defaultSetup();
    // The hex escape ends at the bracket, which is no hex digit, so the text holds 3, ESC, [2J and
    // 6.
    s.piston = "3\x1b[2J6";
    EXPECT_THAT(errorOf([&] { synthesizeCurve(matrix, bleedData, s, 1, UnitFactors::si()); }),
                HasSubstr("\"Piston\" holds \"3\\e[2J6\""));
}

TEST_F(SynthesizeCurve, TypedEntriesAreCheckedBeforeTheData) {
    DamperSetup s = defaultSetup();
    s.lsc.item = "99";  // beyond the bleed data, but the motion ratio is reported first
    s.motionRatio = "";
    EXPECT_EQ(errorOf([&] { synthesizeCurve(matrix, bleedData, s, 1, UnitFactors::si()); }),
              "The field \"Motion Ratio [W/D]\" holds \"\", which is not a number.");
    s.motionRatio = "1";
    // LSC still asks for record 100 of 32, so this shows that the areas too are checked ahead of
    // the data: pi / 4 * (10^2 - 12^2) = -34.5575.
    s.piston = "10";
    EXPECT_THAT(errorOf([&] { synthesizeCurve(matrix, bleedData, s, 1, UnitFactors::si()); }),
                HasSubstr("The compression piston area is -34.5575 mm\u00b2"));
}

TEST_F(SynthesizeCurve, FaultyDataOfOneBranchAreReportedWithThatBranch) {
    // The rebound curves of valve 2 end below 99 N: too short for the bleed ramp.
    ValvingMatrix m = fixtureMatrix();
    std::vector<mat::Value> cells;
    for (int spring = 1; spring <= springs; ++spring) {
        for (int valve = 1; valve <= valves; ++valve) {
            // 98.9 N gives the points 0 to 98, 99 in number and one short of the 100 that the ramp
            // needs. The same curves go into each cell, so the start-up choice R3-S2 meets one.
            std::vector<Vector> curves(highSpeeds, Vector{0.0, 20.0, 45.0, 70.0, 98.9});
            cells.push_back(curveRecords(curves));
        }
    }
    // Compression keeps its good data, so the failure belongs to rebound. The velocity curves
    // still have 11 samples against 5 forces here, yet the message is about the reach, so the
    // reach is judged before the sample counts.
    m.rebforce =
        valvingTableFromMat(mat::Value::cell(valves, springs, std::move(cells)), "rebforce");
    DamperSetup s = defaultSetup();
    EXPECT_THAT(errorOf([&] { synthesizeCurve(m, bleedData, s, 1, UnitFactors::si()); }),
                HasSubstr("Rebound curve (valve \"R3\", spring \"S2\", HSR \"10\", LSR \"30\"; "
                          "rebvel{3,2}(11), bleed record 31): the valving-matrix curve reaches "
                          "only 98.9 N: its force grid has 99 points"));
}

}  // namespace
}  // namespace kav
