// What the windows show: "clear", "exit", "print", "rescale" and "stacks" (Setting, a new
// valving sheet).

#include <string>
#include <vector>

#include "actions/actions.h"
#include "actions/curve_commands.h"
#include "actions/curve_plotting.h"
#include "actions/main_window_last.h"
#include "actions/units_in_force.h"
#include "core/error.h"
#include "platform/axes.h"
#include "windows/main_window_tags.h"
#include "windows/valving_sheet.h"

namespace kav::actions {

namespace {

// Where the printed windows sit on the page, as fractions of the page.
constexpr platform::PagePlacement comparisonPage{0, 0, 0.90909, 1};
constexpr platform::PagePlacement turnPage{0.022727, 0.029412, 0.95455, 0.94118};

void resetLegend(platform::Axes& legend) {
    legend.setAxesVisible(false);
    legend.empty();
}

// Window 2's legend empty, its entries no longer answering the mouse.
void resetComparisonLegend(ActionContext& context) {
    resetLegend(*context.state.IDhandle);
    giveLegendEntries(context, {});
}

// Window `number` made current, for a page at `placement`.
platform::PrintPage pageOf(ActionContext& context, int number, platform::PagePlacement placement) {
    return {&context.figures.makeCurrent(number), placement};
}

bool checked(const ActionContext& context, const char* box) {
    return context.controls.value(box) == 1;
}

// Windows 2, 3 and 4 back to empty plots within `limits`, legends hidden and empty, balance
// axes empty.
void resetPlotWindows(ActionContext& context, const TypedLimits& limits) {
    SharedState& s = context.state;
    context.figures.makeCurrent(comparisonWindow).setBackground(platform::panelColour);
    clearfunction(*s.plothandle, limits.xmin, limits.xmax, limits.ymin, limits.ymax,
                  unitSystemInForce(context.controls));
    resetComparisonLegend(context);
    resetTurnWindow(context, leftTurnWindowOf(s), limits);
    resetTurnWindow(context, rightTurnWindowOf(s), limits);
}

}  // namespace

void clear(ActionContext& context) {
    SharedState& s = context.state;
    const bool clearall = checked(context, tags::clearall);
    const HeldCurves held = heldCurvesChecked(context.controls);
    const TypedLimits limits = typedLimits(context.controls);
    // Keeping curve 1 needs a curve 1: with none stored yet, counting on from 2 would leave an
    // empty record 1 that no redraw could draw.
    const bool keepFirst = !clearall && !s.plotdata.empty();
    s.counter = keepFirst ? 2 : 1;
    // A curve plotted later under the number of a highlighted one that went is not highlighted.
    if (s.highlighted && *s.highlighted >= s.counter) {
        s.highlighted.reset();
    }
    resetPlotWindows(context, limits);
    // The car's target lines are no curve: they stay when every curve goes.
    if (keepFirst || (s.showCarTarget && s.car)) {
        redrawStoredCurves(context);
    }
    heldCurveRedraw(context, held);
    context.figures.makeCurrent(comparisonWindow);
    context.figures.makeCurrent(mainWindow);
}

void exit(ActionContext& context) {
    // The next run opens the windows where the engineer left them.
    context.figures.saveLayout();
    // This is what closing the main window runs; closing it here must not run it again.
    if (platform::Figure* main = context.figures.figure(mainWindow)) {
        main->setCloseAction(nullptr);
    }
    for (int number : {rightTurnWindow, leftTurnWindow, comparisonWindow, mainWindow}) {
        context.figures.close(number);
    }
    context.ui.quit();
}

void print(ActionContext& context) {
    MainWindowLast mainLast(context.figures);
    context.figures.makeCurrent(mainWindow);
    const bool printall = checked(context, tags::printall);
    // With "All" the turn windows follow the comparison window to wherever the print dialog
    // sends it: the same printer, or further pages of the same PDF file. A cancelled dialog
    // prints none of them.
    std::vector<platform::PrintPage> pages{pageOf(context, comparisonWindow, comparisonPage)};
    if (printall) {
        pages.push_back(pageOf(context, leftTurnWindow, turnPage));
        pages.push_back(pageOf(context, rightTurnWindow, turnPage));
    }
    context.ui.print(pages);
    for (const platform::PrintPage& page : pages) {
        page.window->setZoom(true);
    }
}

void rescale(ActionContext& context) {
    redrawStoredCurves(context);
    heldCurveRedraw(context, heldCurvesChecked(context.controls));
    context.figures.makeCurrent(mainWindow);
}

void stacks(ActionContext& context) {
    kav::stacks(context.state.path, context.ui);
}

}  // namespace kav::actions
