#pragma once

// The numbers of the corner force balance: the first four stored curves taken as the left
// front, right front, left rear and right rear dampers, sampled on a fixed velocity grid, and
// the front share of the force on each side for a left-hand and a right-hand turn.

#include <string>
#include <vector>

#include "core/numeric.h"
#include "core/synthesis/curve_record.h"

namespace kav {

// Everything the two turn windows draw. All arrays have one value per grid point.
struct ForceBalance {
    double step = 0.0;   // grid spacing: 0.0015 m/s or 0.06 inches/s
    double range = 0.0;  // right end of the force axes: 0.25 m/s or 10 inches/s
    Vector x;            // grid velocities step * i - step, i = 1 ... 167

    // Forces of the first sample strictly above each grid velocity, of the wheel curves
    // recomputed from the raw fields in the units of the balance. Left-hand turn: compression
    // of the right side, rebound of the left.
    Vector RFCompForce;
    Vector RRCompForce;
    Vector LFRebForce;
    Vector LRRebForce;
    // Right-hand turn: compression of the left side, rebound of the right.
    Vector LFCompForce;
    Vector LRCompForce;
    Vector RFRebForce;
    Vector RRRebForce;

    // Front share in percent, 100 * front / (front + rear). Where front and rear sum to zero
    // (both corners without force) there is no share: the value is NaN and the balance curve
    // shows a gap there.
    Vector CompBalanceLHT;
    Vector RebBalanceLHT;
    Vector CompBalanceRHT;
    Vector RebBalanceRHT;

    std::string forceLabel;     // "Force (N)" or "Force (lbs)"
    std::string velocityLabel;  // "Velocity (m/s)" or "Velocity (inches/s)"
};

// The balance in SI units: each corner's wheel curve is recomputed from its raw fields (m/s
// and N for the reference piston, area ratios, gas force, motion ratio) in m/s and N, so a
// curve plotted in US units counts the same as one plotted in SI.
// Curve k is plotdata[k - 1]; counter - 1 curves are stored (curves beyond that were cleared
// from the plot and are not used). Curves 1 to 4 are LF, RF, LR, RR; later curves are ignored.
// Throws kav::Error when fewer than four curves are stored or a corner curve has no sample
// above some grid velocity; every force array is sampled before any balance is computed.
ForceBalance forcebalancemetric(const std::vector<CurveRecord>& plotdata, int counter);

// The same in US units: the wheel curves are recomputed in inches/s and lbs.
ForceBalance forcebalanceimperial(const std::vector<CurveRecord>& plotdata, int counter);

}  // namespace kav
