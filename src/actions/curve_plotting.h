#pragma once

// Drawing shared by the actions: the comparison plot redrawn from the stored curves, an
// axes reset to an empty plot, and the held import and Roehrig curves.

#include <vector>

#include "actions/action_context.h"
#include "core/formats/setup_file.h"
#include "core/formats/text_table.h"
#include "core/synthesis/curve_record.h"
#include "core/unit_system.h"

namespace kav {

// The four axis limits typed in the main window.
struct TypedLimits {
    double xmin, xmax, ymin, ymax;
};

// Reads the four limit fields. Throws kav::Error when one does not hold a number or a lower
// limit is not below its upper limit.
TypedLimits typedLimits(const platform::Controls& controls);

// Redraws the comparison plot: curves 1 to counter - 1 of `plotdata` in the units selected
// now as the engineer marked them from the legend (hidden and removed curves left out, the
// highlighted one thicker and the others faded), the legend panel with its entries answering
// the mouse, and the import and dynamometer run when their Hold boxes are on. Leaves the main
// window current.
void plotfunctionmk2(ActionContext& context, const std::vector<CurveRecord>& plotdata,
                     platform::Axes& plothandle, platform::Axes& IDhandle, int counter,
                     const TextTable& import, const ShockData& shockData);

// `plotfunctionmk2` with the stored curves, the legend panel and the held tables of the
// shared state.
void redrawStoredCurves(ActionContext& context);

// Resets `axes` to an empty comparison plot: the white placeholder line (which clears them),
// grid, the limits, the title "Damper Curve Comparison" and the labels of `units`.
// The axes stay replacing.
void clearfunction(platform::Axes& axes, double xmin, double xmax, double ymin, double ymax,
                   UnitSystem units);

// The three axes of a turn window (window 3, Left Hand Turn, or window 4, Right Hand Turn).
struct TurnWindow {
    int number;
    platform::Axes& force;
    platform::Axes& balance;
    platform::Axes& legend;
};
TurnWindow leftTurnWindowOf(const SharedState& state);
TurnWindow rightTurnWindowOf(const SharedState& state);

// A turn window made current and emptied: its background, the force axes reset by
// `clearfunction`, the legend panel hidden and empty, the balance axes empty.
void resetTurnWindow(ActionContext& context, const TurnWindow& turn, const TypedLimits& limits);

// Which of the held curves to draw: the imported curve, the Roehrig curves. Named as their
// Hold boxes ({.holdimport = true}).
struct HeldCurves {
    bool holdimport = false;
    bool holdroehrig = false;
};

// The Hold boxes as they are checked now.
HeldCurves heldCurvesChecked(const platform::Controls& controls);

// Puts the imported curve and the Roehrig curves of `held` back on the comparison plot,
// within the limits of the shared state.
void heldCurveRedraw(ActionContext& context, HeldCurves held);

}  // namespace kav
