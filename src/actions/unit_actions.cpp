// "si" and "us" (the radio buttons "Metric" and "Imperial"): the switch between SI and US
// units, with the four limit fields converted and the stored curves redrawn.

#include <string>

#include "actions/actions.h"
#include "actions/curve_plotting.h"
#include "core/error.h"
#include "core/limit_conversion.h"
#include "platform/axes.h"

namespace kav::actions {

namespace {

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

void si(ActionContext& context) {
    switchUnits(context, metric, context.state.usunits.get());
}

void us(ActionContext& context) {
    switchUnits(context, imperial, context.state.siunits.get());
}

}  // namespace kav::actions
