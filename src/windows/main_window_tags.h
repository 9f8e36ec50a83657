#pragma once

// The main window's controls that the actions read or set, by their tags (object names), and
// the names of the actions its buttons call: spelled here once, so that the window builder
// creates a control under the name by which the actions find it. The twelve set-up controls
// have their own table (core/synthesis/setup_controls.h).

namespace kav {

namespace tags {

// The unit radio buttons "Metric" and "Imperial". Between actions exactly one is on; the
// system in force is asked through unitSystemInForce (actions/units_in_force.h).
inline constexpr const char* SIUnits = "SIUnits";
inline constexpr const char* USUnits = "USUnits";

// The four limit fields, shown as vmin, vmax, fmin and fmax.
inline constexpr const char* xmin = "xmin";
inline constexpr const char* xmax = "xmax";
inline constexpr const char* ymin = "ymin";
inline constexpr const char* ymax = "ymax";

// The Hold boxes: the imported curve and the Roehrig curves come back with every redraw.
inline constexpr const char* holdimport = "holdimport";
inline constexpr const char* holdroehrig = "holdroehrig";

// "All" beside Clear and beside Print.
inline constexpr const char* clearall = "clearall";
inline constexpr const char* printall = "printall";

// The curve numbers typed beside "Export #" and "Update #", and the slope of "Linear".
inline constexpr const char* plotindex = "plotindex";
inline constexpr const char* curveselect = "curveselect";
inline constexpr const char* slope = "slope";

}  // namespace tags

// The 21 action names that `kavplm_processor` runs. The buttons Import, Export #, Save, Load
// and Roehrig call the action their layout file names (the sample working folder's file names
// these); the other controls call the one written in the window builder.
namespace actionNames {

inline constexpr const char* view = "view";
inline constexpr const char* clear = "clear";
inline constexpr const char* exit = "exit";
inline constexpr const char* print = "print";
inline constexpr const char* importCurve = "import";
inline constexpr const char* exportCurve = "export";
inline constexpr const char* save = "save";
inline constexpr const char* load = "load";
inline constexpr const char* roehrig = "roehrig";
inline constexpr const char* add3rd = "add3rd";
inline constexpr const char* overwrite = "overwrite";
inline constexpr const char* rescale = "rescale";
inline constexpr const char* si = "si";
inline constexpr const char* us = "us";
inline constexpr const char* balance = "balance";
inline constexpr const char* stacks = "stacks";
inline constexpr const char* lscscan = "lscscan";
inline constexpr const char* hscscan = "hscscan";
inline constexpr const char* lsrscan = "lsrscan";
inline constexpr const char* hsrscan = "hsrscan";
inline constexpr const char* linear = "linear";

}  // namespace actionNames

}  // namespace kav
