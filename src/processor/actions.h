#pragma once

// The actions of the main window, each run by `kavplm_processor` after its preamble.

#include "processor/action_context.h"

namespace kav {

// "view" (Plot): computes the damper built in the main window, stores it as the next curve
// and redraws the comparison plot.
void view(ActionContext& context);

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

// "roehrig": the measured curves of a Roehrig dynamometer export, kept and drawn black dashed.
void roehrig(ActionContext& context);

// "add3rd": the curve stored before the latest plus half of the latest, drawn dash-dot.
void add3rd(ActionContext& context);

// "overwrite": the curve numbered in "curveselect" replaced by the damper now set up.
void overwrite(ActionContext& context);

// "balance" (Balance): the first four curves as the LF, RF, LR and RR dampers; their forces
// and front shares drawn for a left-hand turn (window 3) and a right-hand turn (window 4).
void balance(ActionContext& context);

// "stacks" (Setting): opens a new valving sheet.
void stacks(ActionContext& context);

}  // namespace kav
