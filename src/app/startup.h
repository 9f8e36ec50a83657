#pragma once

#include <filesystem>

#include "actions/shared_state.h"
#include "platform/figure.h"
#include "windows/main_window.h"

namespace kav {

// Start-up in the working folder `folder`: the first shared values, the valving matrix, the
// main window and the three plot windows with their axes kept in the shared state, the
// logos, and Ctrl+F on the main window for the set-up finder; the main window ends in front with
// the curve comparison window behind it.
// Throws kav::Error naming the file or variable that stopped it.
void startUp(SharedState& state, platform::Figures& figures, const std::filesystem::path& folder,
             ActionSink sink);

}  // namespace kav
