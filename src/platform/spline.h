#pragma once

#include "platform/numeric.h"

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
    // Values at many points; fastest when the points are in ascending order.
    Vector operator()(const Vector& xs) const;

private:
    Vector x_;
    // Piece i on [x_i, x_{i+1}]: y_i + b_i t + c_i t^2 + d_i t^3 with t = x - x_i.
    Vector y_, b_, c_, d_;
};

}  // namespace kav
