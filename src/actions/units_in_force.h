#pragma once

// Which unit system is in force, asked in one place. The two radio buttons "Metric" and
// "Imperial" (tags::SIUnits, tags::USUnits) hold it. Every action's preamble copies them into
// `siunits` and `usunits`; only the buttons' own actions read those copies, for the state
// before the press (unit_actions.cpp).

#include "actions/shared_state.h"
#include "core/unit_system.h"
#include "platform/controls.h"

namespace kav {

// Copies the two unit buttons into `siunits` and `usunits` (1 on, 0 off).
void readUnitButtons(SharedState& state, const platform::Controls& controls);

// The system in force: SI when "Metric" is on, US otherwise. Every decision by units asks
// this. During an action it says what the preamble's copy says (only "si" and "us" switch the
// buttons, and they redraw after switching); it also answers between actions, for the windows
// that follow them (the force table, the set-up finder).
UnitSystem unitSystemInForce(const platform::Controls& controls);

}  // namespace kav
