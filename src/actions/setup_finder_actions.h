#pragma once

// The set-up finder window kept by the main window: its Search reads the target, the hardware
// and the velocity range from the shared state and the main window; Use and Plot put a found
// set-up into the main window's popups.

#include "actions/shared_state.h"
#include "platform/figure.h"
#include "windows/main_window.h"

namespace kav {

// Opens the main window's one "Set-up Finder" window, or brings it to the front when it is
// open. Plot in the finder runs the action "view" through `sink`, as the Plot button does.
platform::Figure* openSetupFinder(SharedState& state, platform::Figures& figures, ActionSink sink);

}  // namespace kav
