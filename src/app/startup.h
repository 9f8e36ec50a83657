#pragma once

#include <filesystem>
#include <functional>

#include "actions/shared_state.h"
#include "platform/figure.h"
#include "platform/user_interface.h"
#include "windows/main_window.h"

namespace kav {

// The context menus of the plot windows: their dialogs and error reports go through `ui`
// (without one the windows get no menu). Window 2's menu ends with "Force Table...", which
// runs `openForceTable` (greyed out without one), and "Find Set-up...", which opens the set-up
// finder as Ctrl+F does.
struct PlotWindowMenus {
    platform::UserInterface* ui = nullptr;
    std::function<void()> openForceTable;
};

// Start-up in the working folder `folder`: the first shared values, the valving matrix, the
// main window and the three plot windows with their axes kept in the shared state, the
// logos, and Ctrl+F on the main window for the set-up finder; the main window ends in front with
// the curve comparison window behind it.
// Throws kav::Error naming the file or variable that stopped it.
void startUp(SharedState& state, platform::Figures& figures, const std::filesystem::path& folder,
             ActionSink sink, const PlotWindowMenus& menus = {});

}  // namespace kav
