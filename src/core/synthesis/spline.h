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

    // Spline(x, y)(xs), the same numbers to the last bit, for a curve resampled once: when
    // the abscissae come in ascending order (as grids and measured curves do), the pieces are
    // worked out as the points reach them and not kept, and the points are not copied, so
    // that a spline through thousands of points takes two vectors of memory instead of a
    // dozen. Throws kav::Error as the constructor does.
    static Vector values(const Vector& x, const Vector& y, const Vector& xs);
    // Throws kav::Error as Spline(x, y) would, without making the spline when the abscissae
    // are ascending.
    static void check(const Vector& x, const Vector& y);

private:
    // A cubic written around the point `at`: y + b t + c t^2 + d t^3 with t = x - at.
    struct Cubic {
        double at = 0.0, y = 0.0, b = 0.0, c = 0.0, d = 0.0;
        double operator()(double x) const;
    };
    static Cubic hermite(double xl, double yl, double sl, double xr, double yr, double sr,
                         bool aroundRight);
    // The cubic pieces of four or more ascending points with slopes `s`.
    static Cubic piece(const Vector& x, const Vector& y, const Vector& s, std::size_t i);
    static Cubic belowFirst(const Vector& x, const Vector& y, const Vector& s);
    static Cubic aboveLast(const Vector& x, const Vector& y, const Vector& s);
    std::size_t pieceOf(double x) const;

    Vector x_;                   // the points' abscissae, ascending
    std::vector<Cubic> pieces_;  // piece i on [x_i, x_{i+1}], written around x_i
    Cubic below_, above_;        // the end cubics for points outside, around the end points
};

}  // namespace kav
