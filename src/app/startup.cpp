#include "app/startup.h"

#include "actions/action_context.h"
#include "core/formats/valving_files.h"
#include "platform/axes.h"
#include "platform/bitmap.h"
#include "windows/plot_windows.h"

namespace kav {

namespace {

platform::TextStyle labelStyle() {
    platform::TextStyle s;
    s.family = "Times";
    s.pointSize = 10;
    s.italic = true;
    return s;
}

platform::Axes* requireAxes(const platform::Figure& window, const QString& tag) {
    platform::Axes* axes = window.axes(tag);
    if (axes == nullptr) {
        throw Error("The window \"" + window.windowTitle().toStdString() + "\" has no axes \"" +
                    tag.toStdString() + "\".");
    }
    return axes;
}

void completeComparisonWindow(SharedState& state, const platform::Figure& window) {
    state.IDhandle = requireAxes(window, "ID");
    state.plothandle = requireAxes(window, "plotwindow");
    platform::Axes& plot = *state.plothandle;
    plot.setLimits(0, 10, -500, 500);
    plot.setGrid(true);
    plot.setTitle("Damper Curve Comparison", labelStyle());
    plot.setXLabel("Velocity (inches/s)", labelStyle());
    plot.setYLabel("Force (lbs)", labelStyle());
}

struct TurnHandles {
    platform::Axes*& force;
    platform::Axes*& balance;
    platform::Axes*& legend;
};

void completeTurnWindow(const platform::Figure& window, const QString& suffix, const QString& title,
                        TurnHandles handles) {
    handles.force = requireAxes(window, "plotwindow" + suffix);
    handles.force->setLimits(0, 10, -500, 500);
    handles.force->setGrid(true);
    handles.force->setTitle(title, labelStyle());
    handles.force->setYLabel("Force (lbs)", labelStyle());
    handles.balance = requireAxes(window, "balance" + suffix);
    handles.balance->setLimits(0, 10, 0, 100);
    handles.balance->setGrid(true);
    handles.balance->setXLabel("Velocity (inches/s)", labelStyle());
    handles.balance->setYLabel("% Front", labelStyle());
    handles.legend = requireAxes(window, "ID" + suffix);
}

}  // namespace

void startUp(SharedState& state, platform::Figures& figures, const std::filesystem::path& folder,
             ActionSink sink) {
    state.counter = 1;
    state.counter2 = 1;
    state.matrix = loadValvingMatrix(folder / ValvingMatrix::fileName);

    platform::Figure* main = kavplm_interface_v20ct(figures, folder, sink);
    // Closing the main window by its title bar ends the program as EXIT does: without it the
    // plot windows would stay open with no controls to reach them.
    main->setCloseAction([sink = std::move(sink)] { sink("exit"); });
    main->show();

    completeComparisonWindow(state, *plotfigure(figures, folder));
    completeTurnWindow(*lht(figures, folder), "_lht", "Left Hand Turn",
                       {state.plothandle_lht, state.balance_lht, state.ID_lht});
    completeTurnWindow(*rht(figures, folder), "_rht", "Right Hand Turn",
                       {state.plothandle_rht, state.balance_rht, state.ID_rht});

    figures.makeCurrent(mainWindow);
    platform::Axes* logo = requireAxes(*main, "Axes1");
    logo->showImage(platform::bitmapForWindow(platform::readBitmap(folder / "logo_small.bmp"),
                                              main->colormap()));

    state.path = folder;
    state.pn = folder / "data" / "";

    figures.makeCurrent(comparisonWindow);
    figures.makeCurrent(mainWindow);
}

}  // namespace kav
