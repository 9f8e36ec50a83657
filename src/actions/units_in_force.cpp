/*
 * Turns the two unit radio buttons into shared copies or a direct answer.
 */
#include "actions/units_in_force.h"

#include "windows/main_window_tags.h"

namespace kav {

void readUnitButtons(SharedState& state, const platform::Controls& controls) {
    state.siunits.set(double(controls.value(tags::SIUnits)));
    state.usunits.set(double(controls.value(tags::USUnits)));
}

UnitSystem unitSystemInForce(const platform::Controls& controls) {
    // The US button is not read: with both on, SI wins.
    return controls.value(tags::SIUnits) == 1 ? UnitSystem::SI : UnitSystem::US;
}

}  // namespace kav
