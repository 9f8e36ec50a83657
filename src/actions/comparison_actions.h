#pragma once

// The comparison as a document: the stored curves with their marks, the counters, the imported
// and dynamometer curves with their Hold boxes, the limit fields, the unit system, the damper
// of the last Plot and the open car, taken from the shared state and the main window as one
// Comparison value (core/formats/comparison_file.h), and put back from one.

#include <filesystem>

#include "actions/action_context.h"
#include "core/formats/comparison_file.h"

namespace kav {

// The comparison as the engineer sees it now: curves 1 to counter - 1 with their marks and
// colours, the limit fields' texts as typed, the unit system in force, the Hold boxes as
// checked. A copy: later actions do not change it.
Comparison currentComparison(ActionContext& context);

// Puts `comparison` back: the stored curves and their marks, the counters, the held tables,
// the damper of the last Plot, the limit fields, the unit buttons and the Hold boxes; then
// window 2 is drawn as Plot draws it and the turn windows are emptied (their balance was of
// the curves replaced). A comparison whose counter names curves it lacks is refused before
// anything changes. With a car file named, that car is opened; a car file that cannot be read
// is reported as a warning and the car open now stays.
void applyComparison(ActionContext& context, const Comparison& comparison);

// Reads the comparison file `path` and applies it. A damaged file, or one of a newer kavplm,
// throws one kav::Error naming the file, and nothing changes. Afterwards the windows that
// follow the actions refresh and the autosave is written (comparisonChanged).
void openComparisonFile(ActionContext& context, const std::filesystem::path& path);

// The stored curves or their marks changed outside the main window's actions (Open
// Comparison, the legend): the windows that follow every action refresh and the autosave is
// brought up to date, as after an action.
void comparisonChanged(ActionContext& context);

}  // namespace kav
