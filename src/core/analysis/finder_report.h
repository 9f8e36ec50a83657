#pragma once

// What the set-up finder says about a finding beyond its ranked lists, in the same words in
// the window and on the command line: how many combinations were left out because their
// curves stop short of the target, and how far the farthest of them reaches. And a finding
// moved to the other unit system: scores are forces and reaches velocities, so a switch
// converts them rather than relabelling them.

#include <cstddef>
#include <string>
#include <vector>

#include "core/analysis/setup_finder.h"
#include "core/unit_system.h"

namespace kav {

// A count with a comma between groups of three digits: 33,408.
std::string groupedCount(std::size_t n);

// `velocity` with four significant digits, rounded down: a range whose upper end is cut there
// still holds the curve that reaches `velocity`. "0" for 0 and below.
std::string reachText(double velocity);
// The number reachText writes.
double reachCut(double velocity);

// "12,410 of 33,408 compression combinations stop below 16.5 inches/s (the farthest reaches
// 15.96)" for a branch that left combinations out for reach; empty for one that did not.
// `branch` is "compression" or "rebound".
std::string reachLine(const BranchFinding& finding, const char* branch, UnitSystem units);

// The combinations left out for reasons other than reach, as "96 without data, 3 with a force
// grid below 99 N"; empty when there are none.
std::string otherSkipReasons(const SkippedCombinations& skipped);

// The smallest farthest reach among the branches that left combinations out for reach: a
// search cut there ranks the farthest-reaching of them in both branches. 0 when no branch
// left any out for reach.
double limitToReach(const FinderResult& result);

// The finding with its scores (forces) and its largest target velocities and reaches in the
// units of `to`; it was found in `from`.
FinderResult convertedFinding(FinderResult result, UnitSystem from, UnitSystem to);
std::vector<CompleteSetup> convertedSetups(std::vector<CompleteSetup> setups, UnitSystem from,
                                           UnitSystem to);

}  // namespace kav
