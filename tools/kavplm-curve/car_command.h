#pragma once

// kavplm-curve and the car: a curve's damping ratio on a corner (--car CARFILE --corner C)
// and a corner's target forces as the finder's target (--match car:CARFILE:C).

#include "core/formats/finder_request.h"
#include "core/synthesis/curve_record.h"
#include "kavplm-curve/curve_command.h"

namespace kav::curvecmd {

// Checks the car options once the command line is read, and splits a --match target
// "car:CARFILE:C" into matchCarFile and matchCorner. `rangeGiven`: --range was given. Throws
// UsageError: --car without --corner or the other way round, a corner other than LF, RF, LR
// and RR, --car with --export or --match, a car target without --range.
void checkCarOptions(Options& options, bool rangeGiven);

// The damping ratio of every sample of `record` (the curve of options.setupFile) on the
// corner options.corner of the car file options.carFile. Throws kav::Error naming the car
// file and what is wrong with it.
SampleRatios curveRatios(const Options& options, const CurveRecord& record);

// The target of --match car:CARFILE:C in the units of --units, over --range. Throws
// kav::Error naming the car file and what is wrong with it.
FinderTarget carTarget(const Options& options);

}  // namespace kav::curvecmd
