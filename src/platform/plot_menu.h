#pragma once

// The context menu of a plot window (right button on a visible set of axes): "Save Image
// As...", "Copy Image", "Copy Curve Data" and "Reset Zoom", then the entries that the window's
// owner adds. Hidden axes (legend panels, logos) have no menu.

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/figure.h"
#include "platform/user_interface.h"

namespace kav::platform {

// The entry of every plot window's menu that puts all windows back where the placement rules
// put them, forgetting where the user had placed them.
inline constexpr const char* resetWindowLayoutEntry = "Reset Window Layout";

struct MenuEntry {
    QString text;
    // May throw kav::Error, which is reported to the user. An entry without an action is shown
    // greyed out.
    std::function<void()> action;
};

// Where the image dialog opens: at first the given folder, then the folder of the last image
// saved. Windows given the same one share it.
using ImageFolder = std::shared_ptr<std::filesystem::path>;

// Gives `window` its context menu. Dialogs and error reports go through `ui`.
void installPlotMenu(Figure& window, UserInterface& ui, ImageFolder imageFolder);

// Adds entries, in order, below the menu's own. Throws kav::Error when the window has no menu.
void addPlotMenuEntries(Figure& window, std::vector<MenuEntry> entries);

}  // namespace kav::platform
