/*
 * Builds everything the program needs before its first user action, in one pass through startUp.
 * The window builders return their axes, the complete... helpers set these up and keep the handles
 * in SharedState, and wireWindowCommands then connects the command table to menus and keys. The
 * order matters: wiring dereferences the figures by number, so all four windows must exist by
 * then. An error thrown on the way leaves the remaining steps undone.
 */
#include "app/startup.h"

#include <memory>

#include "actions/action_context.h"
#include "actions/processor.h"
#include "core/formats/valving_files.h"
#include "platform/axes.h"
#include "platform/bitmap.h"
#include "platform/plot_menu.h"
#include "platform/shortcuts.h"
#include "windows/main_window_tags.h"
#include "windows/plot_styles.h"
#include "windows/plot_windows.h"

namespace kav {

namespace {

void completeComparisonWindow(SharedState& state, const ComparisonWindowAxes& built) {
    state.IDhandle = built.legend;
    state.plothandle = built.plot;
    platform::Axes& plot = built.plot;
    plot.setLimits(0, 10, -500, 500);
    plot.setGrid(true);
    plot.setTitle("Damper Curve Comparison", plotLabelStyle());
    plot.setXLabel("Velocity (inches/s)", plotLabelStyle());
    plot.setYLabel("Force (lbs)", plotLabelStyle());
}

// References to three fields of SharedState, so that one function can fill either turn window: an
// assignment through a member changes the state itself, although the struct is passed by value.
struct TurnHandles {
    platform::AxesHandle& force;
    platform::AxesHandle& balance;
    platform::AxesHandle& legend;
};

// Both axes get the same velocity range, 0 to 10. Force runs to both sides of zero because rebound
// is drawn negative, while the balance is a percentage from 0 to 100.
void completeTurnWindow(const TurnWindowAxes& built, const QString& title, TurnHandles handles) {
    handles.force = built.force;
    built.force.setLimits(0, 10, -500, 500);
    built.force.setGrid(true);
    built.force.setTitle(title, plotLabelStyle());
    built.force.setYLabel("Force (lbs)", plotLabelStyle());
    handles.balance = built.balance;
    built.balance.setLimits(0, 10, 0, 100);
    built.balance.setGrid(true);
    built.balance.setXLabel("Velocity (inches/s)", plotLabelStyle());
    built.balance.setYLabel("% Front", plotLabelStyle());
    handles.legend = built.legend;
}

// Window 2's "Recent" menu: the files used lately, most recent first; one that is no longer
// there is greyed out.
platform::MenuEntry recentMenu(const WindowCommandWiring& wiring) {
    // The callback reads the recent files itself, so the list is as new as the callback's last run
    // and not fixed at start-up. It holds its own copy of openRecent because `wiring` is only
    // borrowed for the call.
    return platform::MenuEntry::submenuOf("Recent", [open = wiring.openRecent] {
        std::vector<platform::MenuEntry> entries;
        for (const platform::RecentFile& file : platform::recentFiles()) {
            // With an error code the file test reports an unreachable path as false instead of
            // throwing, so one bad entry is greyed out and the others still appear.
            std::error_code error;
            std::function<void()> run;
            if (open && std::filesystem::is_regular_file(file.path, error)) {
                run = [open, file] { open(file); };
            }
            // "&" would mark a key in a menu text.
            entries.emplace_back(
                QString::fromStdString(platform::recentFileText(file)).replace("&", "&&"), run);
        }
        return entries;
    });
}

// The one place where menus and keys are given to the window commands, from their table.
void wireWindowCommands(platform::Figures& figures, const WindowCommandWiring& wiring) {
    std::vector<platform::MenuEntry> entries;
    for (const WindowCommandOffer& offer : Processor::windowCommandOffers()) {
        // Stays empty when there is no windowCommand; the entry is still listed, but greyed out.
        std::function<void()> run;
        if (wiring.windowCommand) {
            // The name is copied into a string that the callback owns, as the callback outlives
            // this loop.
            run = [send = wiring.windowCommand, name = std::string(offer.name)] { send(name); };
        }
        if (offer.plotMenuEntry != nullptr) {
            entries.push_back({offer.plotMenuEntry, run});
        }
        if (offer.mainWindowKeys != nullptr && run) {
            platform::addWindowShortcut(*figures.figure(mainWindow),
                                        platform::shortcutKeys(offer.mainWindowKeys), run);
        }
    }
    // Only the menus depend on `ui`. The keys were given in the loop above, so they work without
    // it.
    if (wiring.ui == nullptr) {
        return;
    }
    // Every plot window gets its menu before any entry is added. On the comparison window the
    // commands come first, then Recent, then the layout reset.
    for (const int number : {comparisonWindow, leftTurnWindow, rightTurnWindow}) {
        platform::installPlotMenu(*figures.figure(number), *wiring.ui);
    }
    entries.push_back(recentMenu(wiring));
    platform::addPlotMenuEntries(*figures.figure(comparisonWindow), std::move(entries));
    // The entry keeps a reference to `figures`, which therefore has to outlive these menus.
    for (const int number : {comparisonWindow, leftTurnWindow, rightTurnWindow}) {
        platform::addPlotMenuEntries(
            *figures.figure(number),
            {{platform::resetWindowLayoutEntry, [&figures] { figures.resetLayout(); }}});
    }
}

}  // namespace

void startUp(SharedState& state, platform::Figures& figures, const std::filesystem::path& folder,
             ActionSink sink, const WindowCommandWiring& wiring) {
    state.counter = 1;
    state.counter2 = 1;
    // Read before any window is built, so that a matrix that cannot be loaded stops start-up with
    // nothing on the screen.
    state.matrix = loadValvingMatrix(folder / ValvingMatrix::fileName);

    // `sink` is passed on without a move here because the close action below still needs it; that
    // last use takes it over.
    platform::Figure* main = kavplm_interface_v20ct(figures, folder, sink);
    // Closing the main window by its title bar ends the program as EXIT does: without it the
    // plot windows would stay open with no controls to reach them.
    main->setCloseAction([sink = std::move(sink)] { sink(actionNames::exit); });
    main->show();

    completeComparisonWindow(state, plotfigure(figures, folder));
    completeTurnWindow(lht(figures, folder), "Left Hand Turn",
                       {state.plothandle_lht, state.balance_lht, state.ID_lht});
    completeTurnWindow(rht(figures, folder), "Right Hand Turn",
                       {state.plothandle_rht, state.balance_rht, state.ID_rht});

    figures.makeCurrent(mainWindow);
    // The logo area is found by its tag, so renaming the axes in the main window's builder would
    // end start-up with the error below.
    platform::Axes* logo = main->axes("Axes1");
    if (logo == nullptr) {
        throw Error("The main window has no logo area \"Axes1\".");
    }
    logo->showImage(platform::bitmapForWindow(platform::readBitmap(folder / "logo_small.bmp"),
                                              main->colormap()));

    state.path = folder;
    state.pn = folder / "data" / "";
    wireWindowCommands(figures, wiring);

    // The later call wins the front place, so swapping these two would leave the main window
    // behind the comparison window.
    figures.makeCurrent(comparisonWindow);
    figures.makeCurrent(mainWindow);
    figures.settle();
}

}  // namespace kav
