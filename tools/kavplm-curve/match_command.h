#pragma once

// kavplm-curve --match: the set-up finder on the command line. The target is an import table
// (velocity, compression force, rebound force at the wheel, in the units of --units); each
// set-up file supplies the hardware (piston, shafts, motion ratio).

#include <string>

#include "core/analysis/setup_finder.h"
#include "core/unit_system.h"
#include "kavplm-curve/curve_command.h"

namespace kav::curvecmd {

// What --match prints: the CSV "branch,rank,valve,spring,hs,ls,rms,max_difference" (with a
// leading "setup" column holding the set-up file's path as given when several are given): the
// best `top` combinations of compression, then of rebound, per set-up file in the order
// given, items as the popups show them; the lines for the error stream (a set-up file that
// could not be searched, combinations left out because their curves stop below the target);
// and the exit status.
struct MatchOutput {
    std::string csv;
    std::string notes;  // whole lines, each ended by a line feed
    int status = exitOk;
};

// Throws kav::Error naming the file or value that is wrong when nothing can be searched: the
// target, the working folder's files, or the only set-up file.
MatchOutput matchOutput(const Options& options);

// "12,410 of 33,408 compression combinations stop below 16.5 inches/s (the farthest reaches
// 15.96); --range 0:15.96 ranks them", and the counts left out for other reasons; empty when
// none is left out for reach. `low` is the lower end of the range to suggest.
std::string reachNote(const BranchFinding& finding, const char* branch, UnitSystem units,
                      double low);

}  // namespace kav::curvecmd
