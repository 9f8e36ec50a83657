#pragma once

// What an action works with: the shared state, the numbered windows, the main window's
// controls and the person at the screen.

#include <string>

#include "actions/shared_state.h"
#include "platform/controls.h"
#include "platform/figure.h"
#include "platform/user_interface.h"

namespace kav {

class Processor;

// Window numbers, fixed by the order in which start-up creates the windows.
inline constexpr int mainWindow = 1;
inline constexpr int comparisonWindow = 2;
inline constexpr int leftTurnWindow = 3;
inline constexpr int rightTurnWindow = 4;

struct ActionContext {
    SharedState& state;
    platform::Figures& figures;
    platform::UserInterface& ui;
    platform::Controls controls;
    Processor& processor;

    // The main window (window 1).
    platform::Figure& main() const;
};

}  // namespace kav
