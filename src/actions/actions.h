#pragma once

// The actions of the main window, each run by `kavplm_processor` after its preamble. They live
// in a namespace of their own: "add3rd" or "stacks" name both an action and the core routine or
// window builder it calls.

#include <filesystem>

#include "actions/action_context.h"

namespace kav::actions {

// "view" (Plot): computes the damper built in the main window, stores it as the next curve
// and redraws the comparison plot.
void view(ActionContext& context);

// "clear": empties windows 2, 3 and 4; with "All" off curve 1 is drawn again and the next
// curve is stored as curve 2, with it on the next curve is curve 1. Held curves come back.
void clear(ActionContext& context);

// "exit": closes windows 4, 3, 2 and 1 (a window already closed is skipped) and ends the
// program.
void exit(ActionContext& context);

// "print": window 2 through the print dialog; with "All" on, windows 3 and 4 after it on the
// default printer. A cancelled dialog prints nothing.
void print(ActionContext& context);

// "import": a measured curve read from a text table (velocity, compression and rebound force)
// that the user picks, kept in `import` and drawn as two blue dashed lines. (`import` and
// `export` name the shared table and a C++ keyword, hence the longer names.)
void importCurve(ActionContext& context);

// "export": the curve numbered in "plotindex", sampled at 20 velocities, appended as one block
// to export.txt in the data folder.
void exportCurve(ActionContext& context);

// "save": the twelve set-up controls written to a damper set-up file the user names.
void save(ActionContext& context);

// "load": a damper set-up file read, checked whole, and put into the twelve set-up controls.
void load(ActionContext& context);
// What "load" does with the file once it is chosen (also the Recent menu's set-ups): `file`
// read and checked whole, then put into the controls and kept among the recent files.
void loadSetupFile(ActionContext& context, const std::filesystem::path& file);

// "roehrig": the measured curves of a Roehrig dynamometer export, kept and drawn black dashed.
void roehrig(ActionContext& context);

// "add3rd": the curve stored before the latest plus half of the latest, drawn dash-dot.
void add3rd(ActionContext& context);

// "overwrite": the curve numbered in "curveselect" replaced by the damper now set up.
void overwrite(ActionContext& context);

// "rescale": the stored and held curves drawn again within the typed limits.
void rescale(ActionContext& context);

// "si" and "us" (the radio buttons "Metric" and "Imperial"): switch the unit system,
// converting the four limit fields and redrawing the stored curves. A press of the system in
// force changes nothing.
void si(ActionContext& context);
void us(ActionContext& context);

// "balance" (Balance): the first four curves as the LF, RF, LR and RR dampers; their forces
// and front shares drawn for a left-hand turn (window 3) and a right-hand turn (window 4).
void balance(ActionContext& context);

// "stacks" (Setting): opens a new valving sheet.
void stacks(ActionContext& context);

// "lscscan", "hscscan", "lsrscan", "hsrscan": the last plotted damper with one adjuster
// moved to ten neighbouring positions, in light grey over the comparison plot.
void lscscan(ActionContext& context);
void hscscan(ActionContext& context);
void lsrscan(ActionContext& context);
void hsrscan(ActionContext& context);

// "linear": a linear damper of the typed slope and its mirror, labelled with the slope.
void linear(ActionContext& context);

}  // namespace kav::actions
