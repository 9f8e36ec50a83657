#pragma once

// The curve commands: what the engineer does to one stored curve from its entry in window 2's
// legend. A click on the entry shows or hides the curve; the entry's context menu offers
// "Hide" or "Show", "Rename...", "Note...", "Remove" and "Highlight". Each is run by name with
// the curve's number through the dispatcher (Processor::curveCommand), which reports its
// error and lets the windows that follow the actions (the force table) follow it too. Each
// changes the curve's marks in the shared state (SharedState::curveMarks, highlighted) and
// redraws window 2 through the drawing of every action, so that Plot, Rescale, the unit
// buttons and Clear keep what it did.

#include <vector>

#include "actions/action_context.h"
#include "platform/legend_entries.h"

namespace kav {

namespace curveCommandNames {
inline constexpr const char* showHide = "showhidecurve";
inline constexpr const char* rename = "renamecurve";
inline constexpr const char* note = "notecurve";
inline constexpr const char* remove = "removecurve";
inline constexpr const char* highlight = "highlightcurve";
}  // namespace curveCommandNames

namespace curveCommands {

// "showhidecurve" (a click on the entry, "Hide" or "Show" in its menu): a shown curve leaves
// the plot, and so pictures, prints and copied curve data, while its entry stays on the screen
// only, faded, to show it again; a hidden curve comes back. The force table marks it hidden.
void showHide(ActionContext& context, int curve);

// "renamecurve" ("Rename..."): asks for a name, shown in place of the first label line in the
// legend and of both label lines in the force table; an empty name brings the label lines
// back. Exports, copied curve data and the data cursor keep naming the curve by its label.
void rename(ActionContext& context, int curve);

// "notecurve" ("Note..."): asks for free text kept with the curve and shown as its entry's
// tooltip; an empty note removes it.
void note(ActionContext& context, int curve);

// "removecurve" ("Remove"): the curve leaves the plot, the legend and the force table. Its
// slot stays taken until Clear, so that the other curves keep their numbers; Update # on its
// number stores a new curve there.
void remove(ActionContext& context, int curve);

// "highlightcurve" ("Highlight"): the curve drawn thicker and every other curve faded; the
// same command on the highlighted curve ends it.
void highlight(ActionContext& context, int curve);

}  // namespace curveCommands

// The menu of curve `curve`'s legend entry as the curve is marked now; each entry runs its
// command through `context.processor`.
std::vector<platform::LegendMenuEntry> legendMenu(const ActionContext& context, int curve);

// Makes window 2's legend entries answer the mouse: `entries` are where they lie now.
void giveLegendEntries(ActionContext& context, std::vector<platform::LegendEntry> entries);

}  // namespace kav
