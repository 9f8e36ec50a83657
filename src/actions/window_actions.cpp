// The display commands: clear, exit, print, rescale and the switch between SI and US units.

#include <QCoreApplication>
#include <string>

#include "platform/axes.h"
#include "core/error.h"
#include "actions/actions.h"
#include "actions/curve_plotting.h"
#include "core/limit_conversion.h"
#include "actions/main_window_last.h"

namespace kav {

namespace {

// Where the printed windows sit on the page, as fractions of the page.
constexpr platform::PagePlacement comparisonPage{0, 0, 0.90909, 1};
constexpr platform::PagePlacement turnPage{0.022727, 0.029412, 0.95455, 0.94118};

void resetLegend(platform::Axes& legend) {
    legend.setAxesVisible(false);
    legend.empty();
}

bool printWindow(ActionContext& context, int number, platform::PagePlacement placement,
                 platform::PrintRoute route) {
    platform::Figure& window = context.figures.makeCurrent(number);
    // The page shows the picture as it stands now, not as the screen last painted it.
    for (platform::Axes* axes : window.allAxes()) {
        axes->redrawNow();
    }
    const bool printed = context.ui.print(window, placement, route);
    window.setZoom(true);
    return printed;
}

bool checked(const ActionContext& context, const char* box) {
    return context.controls.value(box) == 1;
}

void redrawStoredCurves(ActionContext& context) {
    SharedState& s = context.state;
    plotfunctionmk2(context, s.plotdata, *s.plothandle, *s.IDhandle, s.counter, s.import,
                    s.ShockData);
}

// Windows 2, 3 and 4 back to empty plots within `limits`, legends hidden and empty, balance
// axes empty.
void resetPlotWindows(ActionContext& context, const TypedLimits& limits) {
    SharedState& s = context.state;
    context.figures.makeCurrent(comparisonWindow).setBackground(platform::panelColour);
    clearfunction(*s.plothandle, limits.xmin, limits.xmax, limits.ymin, limits.ymax,
                  s.siunits.get());
    resetLegend(*s.IDhandle);
    resetTurnWindow(context, leftTurnWindowOf(s), limits);
    resetTurnWindow(context, rightTurnWindowOf(s), limits);
}

// The unit system a press of "Metric" or "Imperial" asks for.
struct UnitSystem {
    const char* button;  // its radio button
    const char* otherButton;
    const char* name;  // for messages
    const char* velocityUnit;
    const char* forceUnit;
    AxisLimits (*convert)(const AxisLimits& fromOther);
};

const UnitSystem metric{"SIUnits", "USUnits", "metric", "m/s", "N", limitsToSi};
const UnitSystem imperial{"USUnits", "SIUnits", "imperial", "inches/s", "lbs", limitsToUs};

const UnitSystem& opposite(const UnitSystem& system) {
    return &system == &metric ? imperial : metric;
}

void requireRange(double low, double high, const char* quantity, const char* unit,
                  const UnitSystem& to) {
    if (!(low < high)) {
        throw Error(std::string("The ") + quantity + " limits become " + limitText(low) + " and " +
                    limitText(high) + " " + unit + " in " + to.name +
                    " units, an empty range: widen them before switching units.");
    }
}

// The typed limits in the units of `to`. Throws kav::Error when a limit is not a number or a
// converted range is empty.
AxisLimits convertedLimits(const ActionContext& context, const UnitSystem& to) {
    try {
        const TypedLimits typed = typedLimits(context.controls);
        const AxisLimits converted = to.convert({typed.xmin, typed.xmax, typed.ymin, typed.ymax});
        requireRange(converted.xmin, converted.xmax, "velocity", to.velocityUnit, to);
        requireRange(converted.ymin, converted.ymax, "force", to.forceUnit, to);
        return converted;
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + " The plot stays in " + opposite(to).name + " units.");
    }
}

void selectButtons(ActionContext& context, const UnitSystem& system) {
    context.controls.setValue(system.button, 1);
    context.controls.setValue(system.otherButton, 0);
}

// The press has already toggled the pressed button; the preamble read both buttons after it.
// With the other button off the pressed system was in force: the press is undone. Otherwise
// the limits are converted, written back and the stored curves redrawn in the new units.
void switchUnits(ActionContext& context, const UnitSystem& to, double otherButtonWasOn) {
    if (otherButtonWasOn == 0) {
        selectButtons(context, to);
        return;
    }
    AxisLimits limits;
    try {
        limits = convertedLimits(context, to);
    } catch (const Error&) {
        selectButtons(context, opposite(to));
        throw;
    }
    SharedState& s = context.state;
    context.figures.makeCurrent(comparisonWindow);
    s.plothandle->setLimits(limits.xmin, limits.xmax, limits.ymin, limits.ymax);
    s.plothandle->setGrid(true);
    context.figures.makeCurrent(mainWindow);
    const AxisLimitTexts texts = limitTexts(limits);
    context.controls.setText("xmin", texts.xmin);
    context.controls.setText("xmax", texts.xmax);
    context.controls.setText("ymin", texts.ymin);
    context.controls.setText("ymax", texts.ymax);
    selectButtons(context, to);
    redrawStoredCurves(context);
}

}  // namespace

void clear(ActionContext& context) {
    SharedState& s = context.state;
    const bool clearall = checked(context, "clearall");
    const bool holdimport = checked(context, "holdimport");
    const bool holdroehrig = checked(context, "holdroehrig");
    const TypedLimits limits = typedLimits(context.controls);
    // Keeping curve 1 needs a curve 1: with none stored yet, counting on from 2 would leave an
    // empty record 1 that no redraw could draw.
    const bool keepFirst = !clearall && !s.plotdata.empty();
    s.counter = keepFirst ? 2 : 1;
    resetPlotWindows(context, limits);
    if (keepFirst) {
        redrawStoredCurves(context);
    }
    heldCurveRedraw(context, holdimport, holdroehrig);
    context.figures.makeCurrent(comparisonWindow);
    context.figures.makeCurrent(mainWindow);
}

void exit(ActionContext& context) {
    for (int number : {rightTurnWindow, leftTurnWindow, comparisonWindow, mainWindow}) {
        context.figures.close(number);
    }
    QCoreApplication::quit();
}

void print(ActionContext& context) {
    MainWindowLast mainLast(context.figures);
    context.figures.makeCurrent(mainWindow);
    const bool printall = checked(context, "printall");
    // A cancelled dialog cancels the whole printout: the turn windows follow only a page of
    // the comparison window that was printed.
    if (!printWindow(context, comparisonWindow, comparisonPage, platform::PrintRoute::Dialog)) {
        return;
    }
    if (printall) {
        printWindow(context, leftTurnWindow, turnPage, platform::PrintRoute::DefaultPrinter);
        printWindow(context, rightTurnWindow, turnPage, platform::PrintRoute::DefaultPrinter);
    }
}

void rescale(ActionContext& context) {
    redrawStoredCurves(context);
    heldCurveRedraw(context, checked(context, "holdimport"), checked(context, "holdroehrig"));
    context.figures.makeCurrent(mainWindow);
}

void si(ActionContext& context) {
    switchUnits(context, metric, context.state.usunits.get());
}

void us(ActionContext& context) {
    switchUnits(context, imperial, context.state.siunits.get());
}

}  // namespace kav
