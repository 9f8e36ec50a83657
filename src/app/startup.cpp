#include "app/startup.h"

#include <memory>

#include "actions/action_context.h"
#include "actions/setup_finder_actions.h"
#include "core/formats/valving_files.h"
#include "platform/axes.h"
#include "platform/bitmap.h"
#include "platform/plot_menu.h"
#include "platform/shortcuts.h"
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

struct TurnHandles {
    platform::AxesHandle& force;
    platform::AxesHandle& balance;
    platform::AxesHandle& legend;
};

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

void addPlotMenus(platform::Figures& figures, const PlotWindowMenus& menus,
                  const std::filesystem::path& imageFolder, std::function<void()> openFinder) {
    if (menus.ui == nullptr) {
        return;
    }
    const auto folder = std::make_shared<std::filesystem::path>(imageFolder);
    for (const int number : {comparisonWindow, leftTurnWindow, rightTurnWindow}) {
        platform::installPlotMenu(*figures.figure(number), *menus.ui, folder);
    }
    platform::addPlotMenuEntries(
        *figures.figure(comparisonWindow),
        {{"Force Table...", menus.openForceTable}, {"Find Set-up...", std::move(openFinder)}});
}

}  // namespace

void startUp(SharedState& state, platform::Figures& figures, const std::filesystem::path& folder,
             ActionSink sink, const PlotWindowMenus& menus) {
    state.counter = 1;
    state.counter2 = 1;
    state.matrix = loadValvingMatrix(folder / ValvingMatrix::fileName);

    platform::Figure* main = kavplm_interface_v20ct(figures, folder, sink);
    // Ctrl+F in the main window and "Find Set-up..." in window 2's menu open the set-up finder.
    const std::function<void()> openFinder = [&state, &figures, sink] {
        openSetupFinder(state, figures, sink);
    };
    platform::addWindowShortcut(*main, platform::shortcutKeys("Ctrl+F"), openFinder);
    // Closing the main window by its title bar ends the program as EXIT does: without it the
    // plot windows would stay open with no controls to reach them.
    main->setCloseAction([sink = std::move(sink)] { sink("exit"); });
    main->show();

    completeComparisonWindow(state, plotfigure(figures, folder));
    completeTurnWindow(lht(figures, folder), "Left Hand Turn",
                       {state.plothandle_lht, state.balance_lht, state.ID_lht});
    completeTurnWindow(rht(figures, folder), "Right Hand Turn",
                       {state.plothandle_rht, state.balance_rht, state.ID_rht});

    figures.makeCurrent(mainWindow);
    platform::Axes* logo = main->axes("Axes1");
    if (logo == nullptr) {
        throw Error("The main window has no logo area \"Axes1\".");
    }
    logo->showImage(platform::bitmapForWindow(platform::readBitmap(folder / "logo_small.bmp"),
                                              main->colormap()));

    state.path = folder;
    state.pn = folder / "data" / "";
    addPlotMenus(figures, menus, state.pn, openFinder);

    figures.makeCurrent(comparisonWindow);
    figures.makeCurrent(mainWindow);
    figures.settle();
}

}  // namespace kav
