#pragma once

// The damping-ratio view of the stored curves on the car's chosen corner, as the window
// "Damping Ratio" shows it, drawn on any axes (the window's, or a report's page).

#include "actions/action_context.h"
#include "platform/axes.h"

namespace kav {

// Draws every stored curve's damping ratio with the corner's target on `axes`, in the units
// and limits the main window shows. Throws kav::Error when no car is open, or a limit is no
// number, before anything is drawn.
void drawDampingRatioView(const ActionContext& context, platform::Axes& axes);

}  // namespace kav
