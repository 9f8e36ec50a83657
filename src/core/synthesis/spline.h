#pragma once

#include <cstddef>
#include <vector>

#include "core/numeric.h"

namespace kav {

// The cubic spline with not-a-knot end conditions through a set of points. Pairs are sorted
// by abscissa first; two points give the straight line, three the parabola through them.
// Outside the abscissae the first or last cubic piece is extended.
class Spline {
public:
    // Throws kav::Error when the abscissae repeat, when fewer than two points are given,
    // when the two vectors differ in length or when a value is not finite.
    Spline(Vector x, Vector y);

    double operator()(double x) const;
    // Values at many points; ascending points take one pass over the pieces (O(n + m)),
    // a point below its predecessor is found by bisection.
    Vector operator()(const Vector& xs) const;

private:
    // A cubic written around the point `at`: y + b t + c t^2 + d t^3 with t = x - at.
    struct Cubic {
        double at = 0.0, y = 0.0, b = 0.0, c = 0.0, d = 0.0;
        double operator()(double x) const;
    };
    static Cubic hermite(double xl, double yl, double sl, double xr, double yr, double sr,
                         bool aroundRight);
    std::size_t pieceOf(double x) const;

    Vector x_;                   // the points' abscissae, ascending
    std::vector<Cubic> pieces_;  // piece i on [x_i, x_{i+1}], written around x_i
    Cubic below_, above_;        // the end cubics for points outside, around the end points
};

}  // namespace kav
