#include "core/synthesis/spline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"

namespace kav {
namespace {

using ::testing::HasSubstr;

// Relative agreement within a few units in the last place: the spline is a handful of
// rounded operations away from the exact value.
void expectClose(double actual, double expected, double ulps = 4.0) {
    const double tolerance =
        ulps * std::numeric_limits<double>::epsilon() * std::fmax(1.0, std::fabs(expected));
    EXPECT_NEAR(actual, expected, tolerance);
}

std::string errorOf(const Vector& x, const Vector& y) {
    try {
        Spline s(x, y);
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

TEST(Spline, TwoPointsGiveTheStraightLine) {
    const Spline s({3.0, 1.0}, {8.0, 2.0});  // y = 3 x - 1, given in falling order
    expectClose(s(2.0), 5.0);
    expectClose(s(0.0), -1.0);  // extrapolated below
    expectClose(s(5.0), 14.0);  // and above
}

TEST(Spline, ThreePointsGiveTheParabolaThroughThem) {
    // y = -5/6 x^2 + 17/6 x + 1, worked out by hand from the three points.
    const Spline s({0.0, 1.0, 3.0}, {1.0, 3.0, 2.0});
    expectClose(s(1.0), 3.0);
    expectClose(s(2.0), 10.0 / 3.0);
    expectClose(s(-1.0), -8.0 / 3.0);
    expectClose(s(4.0), -1.0);
}

TEST(Spline, FivePointsMatchTheExactNotAKnotSpline) {
    // Reference values solved in exact rational arithmetic from the full system: values
    // and first and second derivatives continuous, third derivative continuous at 1 and 3.
    const Spline s({0.0, 1.0, 2.5, 3.0, 5.0}, {0.0, 2.0, 1.0, 4.0, 3.0});
    expectClose(s(0.5), 1359.0 / 650.0);
    expectClose(s(1.75), 9933.0 / 20800.0);
    expectClose(s(2.75), 47457.0 / 20800.0);
    expectClose(s(4.0), 3303.0 / 325.0);
    expectClose(s(-1.0), -5093.0 / 325.0);  // the first piece extended
    expectClose(s(6.0), -10966.0 / 325.0);  // the last piece extended
    // Each piece starts at its point, so the points themselves come back exactly.
    const Vector knots{0.0, 1.0, 2.5, 3.0};
    const Vector values{0.0, 2.0, 1.0, 4.0};
    for (std::size_t i = 0; i < knots.size(); ++i) {
        EXPECT_EQ(s(knots[i]), values[i]);
    }
}

TEST(Spline, ReproducesACubicEverywhere) {
    // A single cubic meets every condition of the not-a-knot spline, so the spline is that
    // cubic, inside the points and far outside them.
    const auto cubic = [](double x) { return ((x - 2.0) * x + 0.5) * x + 1.0; };
    // Four points (one cubic through them all) and seven, unsorted and unevenly spaced.
    for (const Vector& x :
         {Vector{0.3, -1.0, 2.0, 4.5}, Vector{0.3, -1.0, 2.0, 0.0, 4.5, 1.25, 7.0}}) {
        Vector y;
        for (double v : x) {
            y.push_back(cubic(v));
        }
        const Spline s(x, y);
        for (double q : {-10.0, -1.0, -0.5, 0.1, 1.0, 1.9, 3.3, 6.9, 7.0, 12.0}) {
            expectClose(s(q), cubic(q), 64.0);
        }
    }
}

TEST(Spline, ShortEndIntervalsStayAccurateFarOutside) {
    // A first interval a thousandth of the others: extending its own short piece far out
    // would magnify rounding a million-fold. References from exact rational arithmetic on
    // the same doubles.
    const Spline s({0.0, 0.001, 1.0, 2.0, 3.0, 4.0}, {0.0, 0.03, 1.0, 1.5, 4.0, 3.0});
    expectClose(s(-5.0), -3981.462140617196, 8.0);
    expectClose(s(-1.0), -100.49906133761642, 8.0);
    expectClose(s(0.0005), 0.015012429620241512, 8.0);
    expectClose(s(2.5), 3.112496088906735, 8.0);
    expectClose(s(6.0), -14.300250309968952, 8.0);
    expectClose(s(10.0), -143.70350433956534, 8.0);
}

TEST(Spline, UnsortedPointsGiveTheSameSplineAsSorted) {
    const Spline sorted({0.0, 1.0, 2.5, 3.0, 5.0}, {0.0, 2.0, 1.0, 4.0, 3.0});
    const Spline shuffled({2.5, 0.0, 5.0, 1.0, 3.0}, {1.0, 0.0, 3.0, 2.0, 4.0});
    for (double q : {-2.0, 0.0, 0.7, 2.5, 2.9, 4.2, 8.0}) {
        EXPECT_EQ(shuffled(q), sorted(q)) << "at " << q;
    }
}

// Far from sorted: more moves than a nearly sorted curve needs, so the points are merge-sorted.
TEST(Spline, ReversedPointsGiveTheSameSplineAsSorted) {
    Vector x(200);
    Vector y(200);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = static_cast<double>(i) * 0.5;
        y[i] = std::sin(x[i]);
    }
    const Spline sorted(x, y);
    const Spline reversed(Vector(x.rbegin(), x.rend()), Vector(y.rbegin(), y.rend()));
    for (double q : {-1.0, 0.0, 13.3, 57.25, 99.5, 120.0}) {
        EXPECT_EQ(reversed(q), sorted(q)) << "at " << q;
    }
}

TEST(Spline, ManyPointsAtOnceEqualOneAtATime) {
    const Spline s({0.0, 1.0, 2.5, 3.0, 5.0}, {0.0, 2.0, 1.0, 4.0, 3.0});
    for (const Vector& points :
         {Vector{-1.0, 0.0, 0.5, 1.0, 2.5, 2.5, 4.9, 5.0, 6.0},
          Vector{6.0, 4.0, 2.6, 1.0, 0.2, -3.0}, Vector{2.7, 0.1, 4.0, -1.0, 3.0, 3.0, 1.5}}) {
        const Vector values = s(points);
        ASSERT_EQ(values.size(), points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(values[i], s(points[i])) << "at " << points[i];
        }
    }
    EXPECT_TRUE(s(Vector{}).empty());
}

// A curve resampled once (Spline::values) gets the very numbers of the spline made whole, for
// long and short, ascending and unsorted point sets, at points inside and outside, ascending
// or going back.
TEST(Spline, ValuesOfACurveResampledOnceAreTheSplinesOwn) {
    Vector longX, longY;
    for (int i = 0; i < 300; ++i) {
        longX.push_back(0.37 * i + 0.01 * std::sin(i));  // uneven intervals
        longY.push_back(std::sin(0.05 * i) * (1.0 + 0.001 * i * i));
    }
    Vector grid;
    for (int k = -20; k <= 1200; ++k) {
        grid.push_back(0.1 * k);  // from below the first point to beyond the last
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::pair<Vector, Vector>> pointSets{
        {longX, longY},
        {{0.0, 1.0, 2.5, 3.0, 5.0}, {0.0, 2.0, 1.0, 4.0, 3.0}},
        {{0.0, 0.001, 2.0, 7.0}, {1.0, 1.5, -2.0, 0.5}},  // a short first interval
        {{0.0, 1.0, 3.0}, {1.0, -1.0, 2.0}},
        {{3.0, 1.0}, {8.0, 2.0}},
        {{2.0, 0.0, 5.0, 1.0, 3.0}, {1.0, 0.0, -1.0, 2.0, 4.0}},  // unsorted
    };
    const std::vector<Vector> pointLists{grid,
                                         {6.0, 4.0, 2.6, 1.0, 0.2, -3.0},
                                         {2.7, 0.1, 4.0, -1.0, 3.0, 3.0, 1.5, 200.0},
                                         {nan},
                                         {}};
    for (const auto& [x, y] : pointSets) {
        const Spline whole(x, y);
        for (const Vector& points : pointLists) {
            const Vector expected = whole(points);
            const Vector values = Spline::values(x, y, points);
            ASSERT_EQ(values.size(), points.size());
            for (std::size_t i = 0; i < points.size(); ++i) {
                if (std::isnan(expected[i])) {
                    EXPECT_TRUE(std::isnan(values[i])) << "at " << points[i];
                } else {
                    EXPECT_EQ(values[i], expected[i]) << x.size() << " points, at " << points[i];
                }
            }
        }
    }
}

// Spline::check and Spline::values refuse what the constructor refuses, with its message.
TEST(Spline, CheckAndValuesRefuseAsTheConstructorDoes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::pair<Vector, Vector>> bad{
        {{0.0, 0.25, 1.0, 0.25}, {0.0, 1.0, 2.0, 3.0}},
        {{0.0, 0.25, 0.25, 1.0, 2.0}, {0.0, 1.0, 2.0, 3.0, 4.0}},
        {{1.0, 1.0}, {0.0, 1.0}},
        {{1.0}, {2.0}},
        {{0.0, 1.0, 2.0}, {0.0, 1.0}},
        {{0.0, nan, 2.0, 3.0}, {0.0, 1.0, 2.0, 3.0}},
    };
    for (const auto& [x, y] : bad) {
        const std::string expected = errorOf(x, y);
        ASSERT_NE(expected, "no error");
        for (const bool check : {true, false}) {
            std::string message = "no error";
            try {
                check ? Spline::check(x, y) : (void)Spline::values(x, y, {0.5});
            } catch (const Error& e) {
                message = e.what();
            }
            EXPECT_EQ(message, expected) << (check ? "check" : "values");
        }
    }
}

TEST(Spline, RepeatedAbscissaIsRefusedNamingTheValue) {
    const std::string message = errorOf({0.0, 0.25, 1.0, 0.25}, {0.0, 1.0, 2.0, 3.0});
    EXPECT_THAT(message, HasSubstr("distinct abscissae"));
    EXPECT_THAT(message, HasSubstr("0.25"));
    EXPECT_THAT(message, HasSubstr("points 2 and 4"));
    EXPECT_THAT(errorOf({1.0, 1.0}, {0.0, 1.0}), HasSubstr("abscissa 1 occurs at points 1 and 2"));
}

TEST(Spline, UnusablePointsAreRefusedWithTheReason) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_THAT(errorOf({1.0}, {2.0}), HasSubstr("at least two points; 1 given"));
    EXPECT_THAT(errorOf({}, {}), HasSubstr("at least two points; 0 given"));
    EXPECT_THAT(errorOf({0.0, 1.0, 2.0}, {0.0, 1.0}), HasSubstr("3 abscissae and 2 ordinates"));
    EXPECT_THAT(errorOf({0.0, nan, 2.0}, {0.0, 1.0, 2.0}),
                HasSubstr("the abscissa of point 2 is nan"));
    EXPECT_THAT(errorOf({0.0, 1.0, 2.0}, {0.0, 1.0, -inf}),
                HasSubstr("the ordinate of point 3 is -inf"));
}

}  // namespace
}  // namespace kav
