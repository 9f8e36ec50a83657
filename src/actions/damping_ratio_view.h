#pragma once

// The damping-ratio view of the stored curves on the car's chosen corner, as the window
// "Damping Ratio" shows it, drawn into any window made by dampingRatioWindow (the one on the
// screen, or a report's page that is never shown).

#include "actions/action_context.h"
#include "platform/figure.h"

namespace kav {

// Draws every stored curve that window 2 draws now (hidden and removed curves left out) as
// its damping ratio, with the corner's target, into the plot of `window`, and their entries
// into its legend panel, in the units and limits the main window shows. Throws kav::Error
// when no car is open, or a limit is no number, before anything is drawn.
void drawDampingRatioView(const ActionContext& context, const platform::Figure& window);

}  // namespace kav
