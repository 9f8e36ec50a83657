#pragma once

#include <filesystem>
#include <functional>

#include "actions/shared_state.h"
#include "platform/figure.h"
#include "platform/file_places.h"
#include "platform/user_interface.h"
#include "windows/main_window.h"

namespace kav {

// How start-up reaches the window commands (Processor::windowCommand): the entries of
// window 2's context menu and the main window's keys that the table of window commands names
// send the command's name to `windowCommand` (without one the entries are greyed out and the
// keys not given). The plot windows' context menus report their own errors through `ui`
// (without one the windows get no menu).
// Window 2's "Recent" menu hands the file chosen there to `openRecent` (without one its
// entries are greyed out).
struct WindowCommandWiring {
    platform::UserInterface* ui = nullptr;
    ActionSink windowCommand;
    std::function<void(const platform::RecentFile&)> openRecent;
};

// Start-up in the working folder `folder`: the first shared values, the valving matrix, the
// main window and the three plot windows with their axes kept in the shared state, the
// logos, and the menu entries and keys of the window commands (Ctrl+F on the main window for
// the set-up finder); the main window ends in front with the curve comparison window behind
// it.
// Throws kav::Error naming the file or variable that stopped it.
void startUp(SharedState& state, platform::Figures& figures, const std::filesystem::path& folder,
             ActionSink sink, const WindowCommandWiring& wiring = {});

}  // namespace kav
