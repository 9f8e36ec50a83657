#include "actions/units_in_force.h"

namespace kav {

void readUnitButtons(SharedState& state, const platform::Controls& controls) {
    state.siunits.set(double(controls.value("SIUnits")));
    state.usunits.set(double(controls.value("USUnits")));
}

UnitSystem unitSystemShown(const platform::Controls& controls) {
    return unitSystemOfMetricButton(controls.value("SIUnits"));
}

UnitSystem unitSystemInForce(const SharedState& state) {
    return unitSystemOfMetricButton(state.siunits.get());
}

UnitSystem unitSystemBeforePress(const SharedState& state, UnitSystem pressed) {
    const double otherButton =
        pressed == UnitSystem::SI ? state.usunits.get() : state.siunits.get();
    return otherButton == 0 ? pressed : otherSystem(pressed);
}

}  // namespace kav
