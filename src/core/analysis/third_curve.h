#pragma once

// "Add 3rd": a primary damper plus half of a third damper working beside it, sampled on a
// fixed velocity grid.

#include <vector>

#include "core/numeric.h"
#include "core/synthesis/curve_record.h"

namespace kav {

inline constexpr int kThirdCurveSamples = 300;

// The sampling step: 0.04 inches/s in US units, 0.001 m/s in SI. The samples are step * i for
// i = 1 ... 300 (0.04 ... 12 inches/s or 0.001 ... 0.3 m/s); the first is one step, not zero.
double thirdCurveStep(bool usUnits);

// The working vectors, 300 elements each; element i - 1 belongs to the velocity step * i.
// Forces are those of the first stored sample (lowest position) whose velocity is strictly
// above the sampling velocity; no interpolation.
struct ThirdCurveSum {
    Vector reb_vel;
    Vector reb_force3rd;
    Vector reb_forceprime;
    Vector cmp_vel;
    Vector cmp_force3rd;
    Vector cmp_forceprime;
    Vector totalcforce;  // cmp_forceprime + cmp_force3rd / 2
    Vector totalrforce;  // reb_forceprime + reb_force3rd / 2
};

// The sum for a primary and a third curve. Both wheel curves are recomputed from the raw
// fields with the unit factors now in force (US when `usUnits`), so the step and the curves
// are always in the same units, whatever units the curves were computed in.
// The curve numbers only name the curves in errors. Throws kav::Error, and returns nothing,
// when a curve has no sample above some sampling velocity.
ThirdCurveSum add3rd(const CurveRecord& primary, int primaryNumber, const CurveRecord& third,
                     int thirdNumber, bool usUnits);

// The sum of the two most recently stored curves: primary = curve counter - 2, third damper
// = curve counter - 1 (curve k is plotdata[k - 1]). Throws kav::Error when fewer than two
// curves are stored.
ThirdCurveSum add3rd(const std::vector<CurveRecord>& plotdata, int counter, bool usUnits);

}  // namespace kav
