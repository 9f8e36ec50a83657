#pragma once

// What the set-up finder is asked, put together once for the window and the command line: the
// target curve at the wheel, the popups' item lists, the hardware of a set-up and the velocity
// range to compare in.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis/car.h"
#include "core/analysis/setup_finder.h"
#include "core/analysis/target_score.h"
#include "core/formats/setup_items.h"
#include "core/formats/text_table.h"
#include "core/numeric.h"
#include "core/unit_system.h"

namespace kav {

// The forces an engineer wants at the wheel, per branch, in the display units in force;
// rebound forces below zero, as the plot draws them.
struct FinderTarget {
    std::vector<TargetPoint> compression;
    std::vector<TargetPoint> rebound;
};

// An import table as the finder's target: exactly three numbers per row, velocity,
// compression force and rebound force. Throws kav::Error for another count of numbers, and
// for a row whose numbers break the plot's signs (checkTargetRow).
FinderTarget targetOfTable(const TextTable& table);

// The text of a target table read as targetOfTable reads its table. A table that has other
// than three numbers per row and whose text holds a digit, a comma and a digit with no blank
// between them is named as written with decimal commas ("0,250  34,42799  -8,78597" reads as
// six numbers). Throws kav::Error starting with `source`.
FinderTarget readTargetTable(std::string_view text, std::string_view source);

// The largest size of a target number: the square of a difference of two such numbers is
// still a finite number, so every score is.
inline constexpr double largestTargetNumber = 1.0e150;

// Throws kav::Error starting with `where` ("Row 3 of the target table") when a number of a
// target row breaks the plot's convention: velocities are 0 or more in both branches,
// compression forces 0 or more, rebound forces 0 or less; or when a number is larger in size
// than largestTargetNumber. A force not given is NaN and not checked.
void checkTargetRow(const std::string& where, double velocity, double compressionForce,
                    double reboundForce);

// Two measured or computed curves, point by point: compression velocities and forces, rebound
// velocities and forces. Points beyond the shorter vector of a pair are left out.
FinderTarget targetOfCurves(const Vector& compressionVelocity, const Vector& compressionForce,
                            const Vector& reboundVelocity, const Vector& reboundForce);

// How many velocities a curve is read at when it is the target.
inline constexpr std::size_t curveTargetVelocities = 50;

// A curve as the target: its forces (forceAtVelocity) at `count` velocities spread evenly from
// `minVelocity` to `maxVelocity`, both included, per branch; velocities a branch does not
// reach are left out. Evenly spread velocities weigh every part of the range alike, where the
// curve's own samples crowd at low speed (one per newton of its force grid).
FinderTarget targetOfCurvesAt(const Vector& compressionVelocity, const Vector& compressionForce,
                              const Vector& reboundVelocity, const Vector& reboundForce,
                              double minVelocity, double maxVelocity, std::size_t count);

// The search of every combination of `items`, with the piston, shafts and motion ratio of
// `hardware` held fixed, against `target` between `minVelocity` and `maxVelocity`. Throws
// kav::Error when a hardware field of `hardware` is not a usable number.
FinderRequest finderRequest(const SetupPopupItems& items, const DamperSetup& hardware,
                            UnitSystem units, FinderTarget target, double minVelocity,
                            double maxVelocity, std::size_t top);

// One row of the finder's small table of forces typed at a velocity, the texts as typed.
struct TypedTargetRow {
    std::string velocity;
    std::string compression;
    std::string rebound;
};

// The rows the typed table starts with: the comparison velocities of `units`, no forces.
std::vector<TypedTargetRow> defaultTypedRows(UnitSystem units);

// The target of typed rows: one compression point per row with a compression force, one
// rebound point per row with a rebound force; blank rows and blank forces are left out.
// Throws kav::Error naming the row and column of a text that is not a number, of a force
// typed without a velocity, or of a number that breaks the plot's signs (checkTargetRow).
FinderTarget targetOfTypedRows(const std::vector<TypedTargetRow>& rows);

// Typed rows moved from the units `from` to `to`: a row without forces whose velocity is one
// of the comparison velocities of `from` gets the same one of `to` (1 inch/s becomes
// 0.025 m/s); every other number is converted exactly and written with 15 digits; a text that
// is not a number stays as typed.
std::vector<TypedTargetRow> convertTypedRows(std::vector<TypedTargetRow> rows, UnitSystem from,
                                             UnitSystem to);

// The target "Car: <corner>": the forces the corner's damping targets ask for at the
// curveTargetVelocities velocities minVelocity + (maxVelocity - minVelocity) i / 50,
// i = 1 ... 50 (the lower end left out: from rest, the target there is 0 N and says nothing
// of the damping), in the display units of `units`, rebound forces negative. The same forces
// typed as a table are the same target. Throws kav::Error when the corner has no targets.
FinderTarget targetOfCar(const Car& car, Corner corner, UnitSystem units, double minVelocity,
                         double maxVelocity);

// The searches of "Design all four corners": finderRequest with each corner's targetOfCar, in
// the order of allCorners.
std::array<FinderRequest, 4> carRequests(const SetupPopupItems& items, const DamperSetup& hardware,
                                         UnitSystem units, const Car& car, double minVelocity,
                                         double maxVelocity, std::size_t top);

}  // namespace kav
