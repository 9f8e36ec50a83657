#pragma once

// The context menu of a plot window (right button on a visible set of axes): "Save Image
// As...", "Copy Image", "Copy Curve Data" and "Reset Zoom", then the entries that the window's
// owner adds. Hidden axes (legend panels, logos) have no menu.

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/figure.h"
#include "platform/user_interface.h"

namespace kav::platform {

// The entry of every plot window's menu that puts all windows back where the placement rules
// put them, forgetting where the user had placed them.
inline constexpr const char* resetWindowLayoutEntry = "Reset Window Layout";

struct MenuEntry {
    MenuEntry(QString entryText, std::function<void()> entryAction)
        : text(std::move(entryText)), action(std::move(entryAction)) {}
    // A submenu of the entries that `entries` gives.
    static MenuEntry submenuOf(QString entryText, std::function<std::vector<MenuEntry>()> entries) {
        MenuEntry entry(std::move(entryText), nullptr);
        entry.submenu = std::move(entries);
        return entry;
    }

    QString text;
    // May throw kav::Error, which is reported to the user. An entry without an action is shown
    // greyed out.
    std::function<void()> action;
    // When given, the entry is a submenu whose entries this gives each time the menu opens
    // (files used lately); a submenu without entries is greyed out.
    std::function<std::vector<MenuEntry>()> submenu;
};

// Gives `window` its context menu. Dialogs and error reports go through `ui`; the image dialog
// opens in the folder of pictures (platform/file_places.h), which every window shares.
void installPlotMenu(Figure& window, UserInterface& ui);

// Adds entries, in order, below the menu's own. Throws kav::Error when the window has no menu.
void addPlotMenuEntries(Figure& window, std::vector<MenuEntry> entries);

}  // namespace kav::platform
