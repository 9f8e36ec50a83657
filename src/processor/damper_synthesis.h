#pragma once

// Synthesis of a damper curve from measured data: on a 1 N force grid, the velocity of the
// damper is the velocity through the shim stack plus the velocity through the bleed. The
// reference bleed is taken out of the valving-matrix curve, the start of the shim part is
// smoothed, and the bleed of the chosen low-speed position is put in.

#include <string>

#include "processor/curve_record.h"
#include "processor/valving_data.h"

namespace kav {

// Reference piston area, mm^2: a 36 mm piston around a 12 mm shaft.
inline constexpr double referenceArea = 904.7786842338604;

// A popup menu's choice: its 1-based position and the text of the item.
struct PopupChoice {
    int position = 1;
    std::string item;
};

// The twelve set-up controls of the main window, as the user left them.
struct DamperSetup {
    PopupChoice compressionValve;
    PopupChoice compressionSpring;
    PopupChoice lsc;  // low-speed compression adjuster: item text is the click number
    PopupChoice hsc;
    PopupChoice reboundValve;
    PopupChoice reboundSpring;
    PopupChoice lsr;
    PopupChoice hsr;
    std::string motionRatio;    // texts exactly as typed
    std::string internalShaft;
    std::string externalShaft;
    std::string piston;
};

// The data indices of a set-up: valve and spring by popup position, adjusters by click
// number + 1. Throws kav::Error when an adjuster item does not read as a whole number.
struct DataIndices {
    int compressionValve, compressionSpring, lsc, hsc;
    int reboundValve, reboundSpring, lsr, hsr;
};
DataIndices dataIndices(const DamperSetup& setup);

// One branch (compression or rebound) on its force grid.
struct BranchCurve {
    Vector velocity;   // m/s at every grid force
    Vector forceGrid;  // 0, 1, ... N
};

// The branch synthesized from a valving-matrix curve, the reference bleed and the chosen
// bleed.
BranchCurve synthesizeBranch(const Vector& dynoVelocity, const Vector& dynoForce,
                             const Vector& referenceBleedVelocity,
                             const Vector& referenceBleedForce, const Vector& bleedVelocity,
                             const Vector& bleedForce);

// The two label lines of a curve.
std::string curveLabel1(int curveNumber, const DamperSetup& setup);
std::string curveLabel2(const DamperSetup& setup);

// The whole curve record that Plot stores as curve `curveNumber`. Throws kav::Error with a
// message naming the field, file position or value that is wrong.
CurveRecord synthesizeCurve(const ValvingMatrix& matrix, const BleedData& bleedData,
                            const DamperSetup& setup, int curveNumber, UnitFactors units);

}  // namespace kav
