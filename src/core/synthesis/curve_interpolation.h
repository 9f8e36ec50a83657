#pragma once

// Bringing measured curves onto a common 1 N force grid, and cleaning up the low-force
// start of a synthesized curve. Measured velocities are in m/s and forces in N.

#include "core/numeric.h"

namespace kav {

// The force grid 0, 1, 2, ... F with F the largest whole number not above `lastForce`.
Vector forceGrid(double lastForce);

struct CurveResampling {
    Vector xspline;  // velocity at every grid force
    Vector yspline;  // force at every point of the velocity grid
    Vector step;     // the velocity grid: F + 1 values k * X / F, X the last measured velocity
};

// A measured valve curve resampled onto the force grid `ystep`, inverting through the
// measured points.
CurveResampling curve(const Vector& xmeasured, const Vector& ymeasured, const Vector& ystep);

// The first output of `curve` alone, with the same values and the same failures, for callers
// that use only it (the force-over-velocity spline is built, for its checks, but not
// evaluated).
Vector curveVelocity(const Vector& xmeasured, const Vector& ymeasured, const Vector& ystep);

struct BleedResampling {
    Vector xspline;  // velocity at every grid force, the first 100 points a straight ramp
    Vector yspline;  // force at every point of the velocity grid
};

// A measured bleed curve resampled onto the force grid `ystep`, inverting through the
// resampled points, with its first 100 grid points replaced by a ramp from zero.
// Throws kav::Error when the grid has fewer than 100 points.
BleedResampling bleed(const Vector& xmeasured, const Vector& ymeasured, const Vector& ystep);

// The start of a velocity-over-force curve replaced by a ramp from zero up to one element
// beyond the smallest velocity found from element 100 on. A vector of fewer than 100
// elements comes back unchanged. Throws kav::Error when the smallest value is the last
// element (the ramp would end beyond the curve).
Vector correction(Vector var);

}  // namespace kav
