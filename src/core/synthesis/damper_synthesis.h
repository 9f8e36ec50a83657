#pragma once

// Synthesis of a damper curve from measured data: on a 1 N force grid, the velocity of the
// damper is the velocity through the shim stack plus the velocity through the bleed. The
// reference bleed is taken out of the valving-matrix curve, the start of the shim part is
// smoothed, and the bleed of the chosen low-speed position is put in.

#include <string>

#include "core/synthesis/curve_record.h"
#include "core/synthesis/setup_controls.h"
#include "core/synthesis/valving_data.h"

namespace kav {

// Reference piston area, mm^2: a 36 mm piston around a 12 mm shaft.
inline constexpr double referenceArea = 904.7786842338604;

// The data indices of a set-up: valve and spring by popup position, adjusters by click
// number + 1. Throws kav::Error when an adjuster item does not read as a whole number.
struct DataIndices {
    int compressionValve, compressionSpring, lsc, hsc;
    int reboundValve, reboundSpring, lsr, hsr;
};
DataIndices dataIndices(const DamperSetup& setup);

// The data index of one adjuster popup's choice: its item, a whole click number, plus 1.
// `popup` names the popup in the message of the kav::Error thrown for any other item.
int adjusterIndex(const PopupChoice& choice, const char* popup);

// The motion ratio typed in the set-up. Throws kav::Error naming the field "Motion Ratio [W/D]"
// when it is not a number or not greater than 0.
double motionRatioValue(const DamperSetup& setup);

// The piston area ratios of a set-up against the reference area, diameters in mm:
// (piston^2 * pi / 4 - shaft^2 * pi / 4) / referenceArea, the compression side around the
// internal shaft, the rebound side around the external shaft. Throws kav::Error naming the
// field when a diameter is not a number, or when an area is not positive.
struct AreaRatios {
    double compscale;
    double rebscale;
};
AreaRatios areaRatios(const DamperSetup& setup);

// One branch (compression or rebound) on its force grid.
struct BranchCurve {
    Vector velocity;   // m/s at every grid force
    Vector forceGrid;  // 0, 1, ... N
};

// The shim stack's part of a branch: on the force grid 0 ... F (F the largest whole force of
// the valving-matrix curve), matrix velocity minus reference bleed velocity, its start
// smoothed by `correction`. It does not depend on the chosen bleed, so a scan of the
// low-speed adjuster computes it once.
struct ShimPart {
    Vector forceGrid;  // 0, 1, ... N
    Vector velocity;   // m/s at every grid force
};
// Throws kav::Error saying which curve could not be resampled, or that the grid or the shim
// part cannot take the ramps.
ShimPart shimPart(const Vector& dynoVelocity, const Vector& dynoForce,
                  const Vector& referenceBleedVelocity, const Vector& referenceBleedForce);

// The branch: the shim part plus the chosen bleed's velocity on the same grid. Throws
// kav::Error when the chosen bleed curve cannot be resampled.
BranchCurve withBleed(const ShimPart& shim, const Vector& bleedVelocity, const Vector& bleedForce);

// The branch synthesized from a valving-matrix curve, the reference bleed and the chosen
// bleed: withBleed(shimPart(...), ...).
BranchCurve synthesizeBranch(const Vector& dynoVelocity, const Vector& dynoForce,
                             const Vector& referenceBleedVelocity,
                             const Vector& referenceBleedForce, const Vector& bleedVelocity,
                             const Vector& bleedForce);

// The two label lines of a curve.
std::string curveLabel1(int curveNumber, const DamperSetup& setup);
std::string curveLabel2(const DamperSetup& setup);

// The whole curve record that Plot stores as curve `curveNumber`, with the wheel values in
// `units`. Throws kav::Error with a message naming the field, file position or value that is
// wrong; a failure in the data of one branch starts with that branch and its set-up choices.
CurveRecord synthesizeCurve(const ValvingMatrix& matrix, const BleedData& bleedData,
                            const DamperSetup& setup, int curveNumber, UnitFactors units);

// Only the wheel curve of that record, with the same numbers and the same failures, for a
// caller that needs nothing else (the damper's own curves become the wheel curve in place).
WheelCurve synthesizeWheelCurve(const ValvingMatrix& matrix, const BleedData& bleedData,
                                const DamperSetup& setup, UnitFactors units);

}  // namespace kav
