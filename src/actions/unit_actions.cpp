// "si" and "us" (the radio buttons "Metric" and "Imperial"): the switch between SI and US
// units, with the four limit fields converted and the stored curves redrawn.

#include <string>

#include "actions/actions.h"
#include "actions/curve_plotting.h"
#include "actions/units_in_force.h"
#include "core/display/limit_conversion.h"
#include "core/error.h"
#include "platform/axes.h"
#include "windows/main_window_tags.h"

namespace kav::actions {

namespace {

// A unit radio button and what a press of it does to the limit fields.
struct UnitButton {
    UnitSystem system;
    const char* button;
    const char* otherButton;
    AxisLimits (*convert)(const AxisLimits& fromOther);
};

const UnitButton metric{UnitSystem::SI, tags::SIUnits, tags::USUnits, limitsToSi};
const UnitButton imperial{UnitSystem::US, tags::USUnits, tags::SIUnits, limitsToUs};

const UnitButton& buttonOf(UnitSystem system) {
    return system == UnitSystem::SI ? metric : imperial;
}

// The system that was in force before the press of the button of `pressed`: the one place
// where the preamble's copies `siunits` and `usunits` decide. The press has already toggled
// that button when the preamble reads it, so only the other button's copy tells: on, its
// system was in force; off, `pressed`'s was.
UnitSystem unitSystemBeforePress(const SharedState& state, UnitSystem pressed) {
    const double otherButton =
        pressed == UnitSystem::SI ? state.usunits.get() : state.siunits.get();
    return otherButton == 0 ? pressed : otherSystem(pressed);
}

void requireRange(double low, double high, const char* quantity, const char* unit, UnitSystem to) {
    if (!(low < high)) {
        throw Error(std::string("The ") + quantity + " limits become " + limitText(low) + " and " +
                    limitText(high) + " " + unit + " in " + systemName(to) +
                    " units, an empty range: widen them before switching units.");
    }
}

// The typed limits in the units of `to`. Throws kav::Error when a limit is not a number or a
// converted range is empty.
AxisLimits convertedLimits(const ActionContext& context, UnitSystem to) {
    try {
        const TypedLimits typed = typedLimits(context.controls);
        const AxisLimits converted =
            buttonOf(to).convert({typed.xmin, typed.xmax, typed.ymin, typed.ymax});
        requireRange(converted.xmin, converted.xmax, "velocity", velocityUnit(to), to);
        requireRange(converted.ymin, converted.ymax, "force", forceUnit(to), to);
        return converted;
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + " The plot stays in " + systemName(otherSystem(to)) +
                    " units.");
    }
}

void selectButtons(ActionContext& context, UnitSystem system) {
    context.controls.setValue(buttonOf(system).button, 1);
    context.controls.setValue(buttonOf(system).otherButton, 0);
}

// With the pressed system already in force the press is undone. Otherwise the limits are
// converted, written back and the stored curves redrawn in the new units.
void switchUnits(ActionContext& context, UnitSystem to) {
    if (unitSystemBeforePress(context.state, to) == to) {
        selectButtons(context, to);
        return;
    }
    AxisLimits limits;
    try {
        limits = convertedLimits(context, to);
    } catch (const Error&) {
        selectButtons(context, otherSystem(to));
        throw;
    }
    SharedState& s = context.state;
    context.figures.makeCurrent(comparisonWindow);
    s.plothandle->setLimits(limits.xmin, limits.xmax, limits.ymin, limits.ymax);
    s.plothandle->setGrid(true);
    context.figures.makeCurrent(mainWindow);
    const AxisLimitTexts texts = limitTexts(limits);
    context.controls.setText(tags::xmin, texts.xmin);
    context.controls.setText(tags::xmax, texts.xmax);
    context.controls.setText(tags::ymin, texts.ymin);
    context.controls.setText(tags::ymax, texts.ymax);
    selectButtons(context, to);
    redrawStoredCurves(context);
}

}  // namespace

void si(ActionContext& context) {
    switchUnits(context, UnitSystem::SI);
}

void us(ActionContext& context) {
    switchUnits(context, UnitSystem::US);
}

}  // namespace kav::actions
