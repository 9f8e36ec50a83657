#pragma once

// The twelve set-up controls of the main window read and set through the one table of them
// (core/synthesis/setup_controls.h): Plot and Save read the same controls the same way, Load sets
// them.

#include "core/formats/setup_file.h"
#include "core/synthesis/setup_controls.h"
#include "platform/controls.h"

namespace kav {

// The set-up as the controls show it: every popup's position and item text, every field's
// text as typed.
DamperSetup readDamperControls(const platform::Controls& controls);

// Selects every popup's position and writes every field's text (popup item texts are not
// used).
void setDamperControls(platform::Controls& controls, const DamperSetup& setup);

// The number of items of each set-up popup, in the order of `setupPopups`.
PopupItemCounts popupItemCounts(const platform::Controls& controls);

}  // namespace kav
