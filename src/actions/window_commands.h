#pragma once

// The window commands: each opens, or brings to the front, a window without a number that
// the main window's actions do not open, and is run by name through the dispatcher
// (Processor::windowCommand) from a menu entry or keys that start-up wires from the table in
// processor.cpp. A window command finds its window in the registry of open windows
// (platform::Figures::named) and gives a new one callbacks; the window knows nothing of them.

#include "actions/action_context.h"

namespace kav::windowCommands {

// "forcetable" ("Force Table..." in window 2's menu): the window "Force Table", filled from
// the stored curves in the units the unit buttons show. There is one such window; while it is
// open it follows every action (a Plot, a Clear, a change of units), and closing it ends that.
void forceTable(ActionContext& context);

// "setupfinder" ("Find Set-up..." in window 2's menu, Ctrl+F in the main window): the one
// window "Set-up Finder", owned by the main window. Its Search reads the target, the hardware
// and the velocity range from the shared state and the main window and runs on the thread
// pool; Use and Plot put a found set-up into the main window's popups, Plot then runs "view".
// Its typed table follows the unit buttons while it is open.
void setupFinder(ActionContext& context);

// "car" ("Car..." in window 2's menu, Ctrl+Shift+C in the main window): the one window "Car",
// showing the car of the shared state (none until New or Open...) in the units the unit
// buttons show, following them while it is open. Its New, Open... and Save... and its typed
// fields change the shared car; a changed car or corner redraws what shows it as Rescale does.
void car(ActionContext& context);

// "cartarget" ("Show Car Target" in window 2's menu): switches window 2's target lines of the
// car's chosen corner on or off and redraws window 2. With no car open it refuses.
void showCarTarget(ActionContext& context);

// "dampingratio" ("Damping Ratio..." in window 2's menu): the window "Damping Ratio", the
// damping ratio of every stored curve on the car's chosen corner with its target. It follows
// every action while it is open. With no car open it refuses.
void dampingRatio(ActionContext& context);

// "savecomparison" ("Save Comparison..." in window 2's menu, Ctrl+Shift+S in the main
// window): the comparison (comparison_actions.h) written to a comparison file the user names,
// all or nothing; ".json" is added to a name typed without an extension.
void saveComparison(ActionContext& context);

// "opencomparison" ("Open Comparison..." in window 2's menu, Ctrl+Shift+O in the main window):
// a comparison file the user picks put back in place of the comparison shown
// (openComparisonFile). A damaged file, or one of a newer kavplm, is refused with one message
// and changes nothing.
void openComparison(ActionContext& context);

// "report" ("Save Report..." in window 2's menu): one PDF file of the comparison: the plot of
// window 2, the force table, the valving sheet of a curve the user picks (the last one at
// first) and, with a car open, the damping-ratio view; every page under a header naming the
// comparison file (or "unsaved comparison") and the date. Landscape, on Letter paper where the
// system's locale measures in inches, A4 elsewhere. With no curve stored it refuses.
void saveReport(ActionContext& context);

}  // namespace kav::windowCommands
