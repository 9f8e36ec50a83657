#pragma once

// The actions of the main window, each run by `kavplm_processor` after its preamble.

#include "processor/action_context.h"

namespace kav {

// "view" (Plot): computes the damper built in the main window, stores it as the next curve
// and redraws the comparison plot.
void view(ActionContext& context);

// "balance" (Balance): the first four curves as the LF, RF, LR and RR dampers; their forces
// and front shares drawn for a left-hand turn (window 3) and a right-hand turn (window 4).
void balance(ActionContext& context);

// "stacks" (Setting): opens a new valving specification sheet.
void stacks(ActionContext& context);

}  // namespace kav
