#include "core/synthesis/curve_interpolation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "core/error.h"
#include "core/synthesis/spline.h"
#include "error_of.h"

namespace kav {
namespace {

using ::testing::HasSubstr;

using testing::errorOf;

// ---- force grid ----

TEST(ForceGrid, RunsInWholeNewtonsUpToTheLastWholeForce) {
    EXPECT_EQ(forceGrid(3.0), (Vector{0.0, 1.0, 2.0, 3.0}));
    EXPECT_EQ(forceGrid(3.99), (Vector{0.0, 1.0, 2.0, 3.0}));
    EXPECT_EQ(forceGrid(0.4), (Vector{0.0}));
    EXPECT_TRUE(forceGrid(-2.0).empty());
    const Vector grid = forceGrid(2000.0);
    ASSERT_EQ(grid.size(), 2001u);
    EXPECT_EQ(grid[1234], 1234.0);
}

TEST(ForceGrid, RefusesALastForceThatIsNoDamperForce) {
    EXPECT_THAT(errorOf([] { forceGrid(std::numeric_limits<double>::infinity()); }),
                HasSubstr("cannot run up to inf N"));
    EXPECT_THAT(errorOf([] { forceGrid(std::numeric_limits<double>::quiet_NaN()); }),
                HasSubstr("cannot run up to nan N"));
    EXPECT_THAT(errorOf([] { forceGrid(3.0e9); }), HasSubstr("up to 3e+09 N"));
}

// ---- curve ----

TEST(Curve, TheTwoThousandNewtonGridOfAThreeMetrePerSecondCurve) {
    // A linear damper, 700 N per m/s, measured up to 3 m/s.
    const Vector v{0.0, 1.0, 2.0, 3.0};
    const Vector f{0.0, 700.0, 1400.0, 2100.0};
    const CurveResampling r = curve(v, f, forceGrid(2000.0));
    ASSERT_EQ(r.step.size(), 2001u);
    ASSERT_EQ(r.xspline.size(), 2001u);
    ASSERT_EQ(r.yspline.size(), 2001u);
    for (std::size_t k = 0; k < r.step.size(); ++k) {
        EXPECT_EQ(r.step[k], static_cast<double>(k) * 3.0 / 2000.0);  // the rule k X / F
    }
    EXPECT_EQ(r.step.back(), 3.0);
    EXPECT_NEAR(r.step[1], 0.0015, 1e-18);
    EXPECT_NEAR(r.step[1001] - r.step[1000], 0.0015, 1e-15);
    for (std::size_t k = 0; k < r.step.size(); k += 97) {
        EXPECT_NEAR(r.yspline[k], 700.0 * r.step[k], 1e-11) << "grid velocity " << r.step[k];
        EXPECT_NEAR(r.xspline[k], static_cast<double>(k) / 700.0, 1e-15) << "force " << k;
    }
}

// Velocity as a cubic of force: the spline through its points is that cubic.
double cubicVelocity(double force) {
    return ((2.0e-10 * force - 1.0e-6) * force + 2.5e-3) * force;
}

TEST(Curve, ForcesBeyondTheLastMeasuredForceExtendTheLastPiece) {
    const Vector f{0.0, 200.0, 550.0, 900.0, 1500.0};
    Vector v;
    for (double force : f) {
        v.push_back(cubicVelocity(force));
    }
    const CurveResampling r = curve(v, f, forceGrid(2000.0));
    ASSERT_EQ(r.xspline.size(), 2001u);
    for (std::size_t g : {0u, 1u, 99u, 100u, 777u, 1500u, 1501u, 1800u, 2000u}) {
        EXPECT_NEAR(r.xspline[g], cubicVelocity(static_cast<double>(g)), 1e-14) << "force " << g;
    }
}

TEST(Curve, AnEmptyGridGivesEmptyResults) {
    const CurveResampling r = curve({0.0, 1.0}, {0.0, 10.0}, Vector{});
    EXPECT_TRUE(r.xspline.empty());
    EXPECT_TRUE(r.yspline.empty());
    EXPECT_TRUE(r.step.empty());
}

TEST(Curve, RepeatedMeasuredValuesNameTheInterpolationAndTheValue) {
    // Two samples at the same force: the inversion has two velocities there.
    const std::string forces = errorOf([] {
        curve({0.0, 0.5, 1.0, 1.5}, {0.0, 400.0, 400.0, 900.0}, forceGrid(900));
    });
    EXPECT_THAT(forces, HasSubstr("velocity over force (forces as abscissae)"));
    EXPECT_THAT(forces, HasSubstr("abscissa 400 occurs at points 2 and 3"));
    const std::string velocities = errorOf([] {
        curve({0.0, 0.5, 0.5, 1.5}, {0.0, 300.0, 400.0, 900.0}, forceGrid(900));
    });
    EXPECT_THAT(velocities, HasSubstr("force over velocity (velocities as abscissae)"));
    EXPECT_THAT(velocities, HasSubstr("abscissa 0.5 occurs at points 2 and 3"));
    EXPECT_THAT(errorOf([] { curve({}, {}, forceGrid(10)); }), HasSubstr("no points"));
    EXPECT_THAT(errorOf([] {
                    curve({0.0, 1.0}, {0.0}, forceGrid(10));
                }),
                HasSubstr("2 velocities but 1 forces"));
}

// ---- bleed ----

// The velocity grid of a bleed call, as the rule builds it: k * X / F.
Vector velocityGridOf(double lastVelocity, std::size_t points) {
    Vector step(points);
    for (std::size_t k = 0; k < points; ++k) {
        step[k] = static_cast<double>(k) * lastVelocity / static_cast<double>(points - 1);
    }
    return step;
}

TEST(Bleed, FirstHundredPointsBecomeARampEndingAtNinetyNineHundredths) {
    // A linear bleed, 500 N per m/s, measured up to 300 N: the velocity at force g is g / 500.
    const BleedResampling r =
        bleed({0.0, 0.2, 0.4, 0.6}, {0.0, 100.0, 200.0, 300.0}, forceGrid(450));
    ASSERT_EQ(r.xspline.size(), 451u);
    ASSERT_EQ(r.yspline.size(), 451u);
    const double v100 = 99.0 / 500.0;  // the spline velocity at point 100 (99 N)
    EXPECT_EQ(r.xspline[0], 0.0);
    for (std::size_t k = 1; k < 100; ++k) {
        EXPECT_NEAR(r.xspline[k], static_cast<double>(k) * v100 / 100.0, 1e-16) << "point " << k;
    }
    EXPECT_NEAR(r.xspline[99], 0.99 * v100, 1e-16);     // point 100 ends below v100
    EXPECT_NEAR(r.xspline[100], 100.0 / 500.0, 1e-15);  // point 101 keeps its spline value
    // Extended beyond the bleed's 300 N. The last piece spans under 1 N of the resampled
    // forces, so 150 N out it magnifies their rounding: 1e-8 is the honest tolerance.
    EXPECT_NEAR(r.xspline[450], 450.0 / 500.0, 1e-8);
    EXPECT_NEAR(r.xspline[350], 350.0 / 500.0, 1e-8);
}

TEST(Bleed, InvertsThroughTheResampledPointsAndRampsExactly) {
    // Force a cubic of velocity, so the first spline is exact: f = 1000 v + 2000 v^3.
    const auto force = [](double v) { return (2000.0 * v * v + 1000.0) * v; };
    const Vector v{0.0, 0.3, 0.6, 1.0};
    const Vector f{force(0.0), force(0.3), force(0.6), force(1.0)};
    const Vector grid = forceGrid(3000.0);
    const BleedResampling r = bleed(v, f, grid);
    const Vector step = velocityGridOf(1.0, grid.size());
    for (std::size_t k = 0; k < step.size(); k += 101) {
        EXPECT_NEAR(r.yspline[k], force(step[k]), 1e-11) << "grid velocity " << step[k];
    }
    // The velocities come from the spline through (yspline, step), not through the four
    // measured points: the ramp takes that spline's value at 99 N, bit for bit.
    const double v100 = Spline(r.yspline, step)(99.0);
    for (std::size_t k = 0; k < 100; ++k) {
        EXPECT_EQ(r.xspline[k], static_cast<double>(k) * v100 / 100.0) << "point " << k + 1;
    }
    EXPECT_EQ(r.xspline[100], Spline(r.yspline, step)(100.0));
    // Dense resampled points follow the true inverse closely; the four raw points do not.
    const double fromRaw = curve(v, f, grid).xspline[1500];
    EXPECT_NEAR(force(r.xspline[1500]), 1500.0, 1e-6);
    EXPECT_GT(std::fabs(force(fromRaw) - 1500.0), 1.0);
}

TEST(Bleed, NeedsAGridOfAtLeastAHundredPoints) {
    const Vector v{0.0, 0.2, 0.4};
    const Vector f{0.0, 100.0, 200.0};
    const std::string message = errorOf([&] { bleed(v, f, forceGrid(98.9)); });
    EXPECT_THAT(message, HasSubstr("The force grid has 99 points"));
    EXPECT_THAT(message, HasSubstr("at least 100"));
    EXPECT_THAT(message, HasSubstr("at least 99 N"));
    EXPECT_EQ(bleed(v, f, forceGrid(99.0)).xspline.size(), 100u);
}

// ---- correction ----

// A curve that falls to element 100 (1-based) and rises after it; elements before 100 are
// lower still, to show that the search starts at element 100.
Vector valleyAt100(std::size_t n) {
    Vector var(n);
    for (std::size_t i = 0; i < n; ++i) {
        var[i] = i < 99 ? -1.0 : 0.5 + 0.01 * static_cast<double>(i - 99);
    }
    return var;
}

TEST(Correction, RisingFromElementHundredRampsTheFirstHundredAndOne) {
    const Vector before = valleyAt100(150);
    const Vector after = correction(before);
    ASSERT_EQ(after.size(), before.size());
    const double v = before[100];  // element 101, before the ramp
    for (std::size_t i = 0; i <= 100; ++i) {
        EXPECT_EQ(after[i], static_cast<double>(i) * v / 101.0) << "element " << i + 1;
    }
    EXPECT_EQ(after[0], 0.0);
    EXPECT_NEAR(after[100], 100.0 / 101.0 * v, 1e-16);
    for (std::size_t i = 101; i < before.size(); ++i) {
        EXPECT_EQ(after[i], before[i]) << "element " << i + 1;
    }
}

TEST(Correction, TheFirstOfTwoEqualMinimaEndsTheSearch) {
    Vector var(200, 1.0);
    var[119] = 0.25;  // element 120
    var[149] = 0.25;  // element 150
    var[120] = 0.75;
    const Vector after = correction(var);
    // Minimum at element 120, so `index` = 121 and the ramp ends at element 121.
    for (std::size_t i = 0; i <= 120; ++i) {
        EXPECT_EQ(after[i], static_cast<double>(i) * 0.75 / 121.0) << "element " << i + 1;
    }
    EXPECT_EQ(after[121], 1.0);
    EXPECT_EQ(after[149], 0.25);
}

TEST(Correction, FewerThanAHundredElementsComeBackUnchanged) {
    for (std::size_t n : {0u, 1u, 50u, 99u}) {
        Vector var(n);
        for (std::size_t i = 0; i < n; ++i) {
            var[i] = 3.0 - 0.01 * static_cast<double>(i);
        }
        EXPECT_EQ(correction(var), var) << n << " elements";
    }
}

TEST(Correction, MinimumOnTheLastElementIsRefused) {
    Vector falling(130);
    for (std::size_t i = 0; i < falling.size(); ++i) {
        falling[i] = 2.0 - 0.01 * static_cast<double>(i);
    }
    const std::string message = errorOf([&] { correction(falling); });
    EXPECT_THAT(message, HasSubstr("smallest at the last point (point 130)"));
    // With exactly 100 elements the search sees only the last one.
    EXPECT_THAT(errorOf([] { correction(valleyAt100(100)); }), HasSubstr("(point 100)"));
    // With 101 elements the ramp covers all of them.
    const Vector shortest = valleyAt100(101);
    EXPECT_EQ(correction(shortest).back(), 100.0 * shortest.back() / 101.0);
}

}  // namespace
}  // namespace kav
