#pragma once

// The actions of the main window, each run by `kavplm_processor` after its preamble.

#include "processor/action_context.h"

namespace kav {

// "view" (Plot): computes the damper built in the main window, stores it as the next curve
// and redraws the comparison plot.
void view(ActionContext& context);

}  // namespace kav
