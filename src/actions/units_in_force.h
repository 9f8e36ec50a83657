#pragma once

// Which unit system is in force, asked in one place. The two radio buttons "Metric" (tag
// "SIUnits") and "Imperial" ("USUnits") hold it; every action's preamble copies them into
// `siunits` and `usunits`, and the actions tell the system from those copies.

#include "actions/shared_state.h"
#include "core/unit_system.h"
#include "platform/controls.h"

namespace kav {

// Copies the two unit buttons into `siunits` and `usunits` (1 on, 0 off).
void readUnitButtons(SharedState& state, const platform::Controls& controls);

// The system the unit buttons show now, for what reads them outside an action's preamble or
// after the action switched them (the redraw of "si" and "us", the force table, the finder).
UnitSystem unitSystemShown(const platform::Controls& controls);

// The system in force for the running action: SI when `siunits` is 1, US otherwise. Between
// actions exactly one button is on, so `usunits` says the same.
UnitSystem unitSystemInForce(const SharedState& state);

// For "si" and "us" only: the system that was in force before the press of the button of
// `pressed`. The press has already toggled that button when the preamble reads it, so only
// the other button's copy tells: on, its system was in force; off, `pressed`'s was.
UnitSystem unitSystemBeforePress(const SharedState& state, UnitSystem pressed);

}  // namespace kav
