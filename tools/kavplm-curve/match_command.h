#pragma once

// kavplm-curve --match: the set-up finder on the command line. The target is an import table
// (velocity, compression force, rebound force at the wheel, in the units of --units); each
// set-up file supplies the hardware (piston, shafts, motion ratio).

#include <string>

#include "kavplm-curve/curve_command.h"

namespace kav::curvecmd {

// The CSV "branch,rank,valve,spring,hs,ls,rms,max_difference" (with a leading "setup" column
// holding the file name when several set-up files are given): the best `top` combinations of
// compression, then of rebound, per set-up file in the order given, items as the popups show
// them. Throws kav::Error naming the file or value that is wrong.
std::string matchOutput(const Options& options);

}  // namespace kav::curvecmd
