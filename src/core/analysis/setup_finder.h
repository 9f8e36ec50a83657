#pragma once

// The set-up finder: which valve, spring and adjuster clicks give the curve an engineer wants?
// Every combination that the main window's popups offer is scored against a target curve at
// the wheel, per branch (compression valve x spring x high-speed x low-speed item, and the
// same for rebound: the two branches are independent), with the hardware held fixed.
//
// The search is exact: every score it lists is the score of the curve Plot computes for that
// set-up, and its best N are those of scoring Plot's synthesis of every combination
// (findSetupsByBruteForce). How it gets there fast is told in setup_finder.cpp.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis/target_score.h"
#include "core/synthesis/curve_record.h"
#include "core/synthesis/damper_synthesis.h"
#include "core/synthesis/valving_data.h"

namespace kav {

enum class DamperBranch { compression, rebound };

// The item lists of one branch's four popups, as the main window shows them.
struct BranchPopups {
    std::vector<std::string> valves;
    std::vector<std::string> springs;
    std::vector<std::string> highSpeed;  // click numbers: data index = click + 1
    std::vector<std::string> lowSpeed;
};

// The hardware that stays as the main window shows it, and where to compare.
struct FinderHardware {
    AreaRatios areas{1.0, 1.0};
    double motionRatio = 1.0;
    UnitFactors units = UnitFactors::us();
};

struct FinderRequest {
    BranchPopups compression;
    BranchPopups rebound;
    // Target points at the wheel in the display units of `hardware.units`; only those whose
    // velocity lies in [minVelocity, maxVelocity] count.
    std::vector<TargetPoint> compressionTarget;
    std::vector<TargetPoint> reboundTarget;
    double minVelocity = 0.0;
    double maxVelocity = 0.0;
    FinderHardware hardware;
    std::size_t top = 10;  // how many combinations to list per branch
};

// A combination by popup positions (1-based) and its score.
struct FoundCombination {
    int valve = 0;
    int spring = 0;
    int highSpeed = 0;
    int lowSpeed = 0;
    double rms = 0.0;
    double maxDifference = 0.0;
};

// Why combinations were not ranked.
struct SkippedCombinations {
    std::size_t missingData = 0;      // no such cell, record or bleed record, or no points
    std::size_t shortGrid = 0;        // a force grid of fewer than 100 points (below 99 N)
    std::size_t correctionAtEnd = 0;  // the shim part's smallest velocity on its last point
    std::size_t unusableData = 0;     // a curve that cannot be interpolated (repeated values)
    std::size_t notReaching = 0;      // the curve stops below the largest target velocity
    std::size_t total() const {
        return missingData + shortGrid + correctionAtEnd + unusableData + notReaching;
    }
};

struct BranchFinding {
    std::size_t targetPoints = 0;     // target points inside the velocity range
    std::size_t combinations = 0;     // every combination the popups offer
    std::size_t ranked = 0;           // combinations with a score
    std::size_t computedExactly = 0;  // curves synthesized in full to settle the ranking
    SkippedCombinations skipped;
    // The largest target velocity inside the range, at the wheel in display units; a
    // combination whose curve stops below it is left out for reach (skipped.notReaching).
    double largestTargetVelocity = 0.0;
    // The largest wheel velocity that a combination left out for reach reaches, in display
    // units (Plot's curve of that combination ends there); 0 when none is left out for reach.
    // A range cut at it ranks that combination.
    double farthestReach = 0.0;
    std::vector<FoundCombination> best;  // ascending score; equal scores in popup order
};

struct FinderResult {
    BranchFinding compression;
    BranchFinding rebound;
    bool cancelled = false;  // the search was stopped; the findings are empty
};

// What a caller on another thread sees of a running search and how it stops it.
struct FinderProgress {
    std::atomic<bool> cancel{false};
    std::atomic<std::size_t> done{0};   // work items finished
    std::atomic<std::size_t> total{0};  // work items in all
};

// The best `request.top` combinations per branch. A branch whose target has no point inside
// the range is not searched (its targetPoints is 0). `threads` 0 uses every processor.
// Items of the data that Plot could not use (an adjuster item that is not a click number, a
// cell the matrix lacks) are counted as skipped combinations, not thrown. `progress`, when
// given, is updated from the search's threads and its `cancel` is polled.
FinderResult findSetups(const ValvingMatrix& matrix, const BleedData& bleedData,
                        const FinderRequest& request, FinderProgress* progress = nullptr,
                        unsigned threads = 0);

// The searches of several requests that offer the same popups (their compression and
// rebound item lists alike), each result as findSetups gives it: the work that depends on
// neither the target nor the hardware (each bleed record resampled, the shim part of every
// valve, spring and high-speed item approximated) is done once for all of them. Throws
// kav::Error when the popups differ.
std::vector<FinderResult> findSetupsAlike(const ValvingMatrix& matrix, const BleedData& bleedData,
                                          const std::vector<const FinderRequest*>& requests,
                                          FinderProgress* progress = nullptr, unsigned threads = 0);

// The same result by synthesizing every combination as Plot does and scoring its curve; for
// checking findSetups and measuring what it saves.
FinderResult findSetupsByBruteForce(const ValvingMatrix& matrix, const BleedData& bleedData,
                                    const FinderRequest& request, unsigned threads = 0);

// The score of one combination of one branch, through Plot's synthesis; none when Plot cannot
// compute it or its curve does not reach the largest target velocity.
std::optional<TargetScore> scoreCombination(const ValvingMatrix& matrix, const BleedData& bleedData,
                                            const FinderRequest& request, DamperBranch branch,
                                            const FoundCombination& positions);

// One branch of a combination as Plot draws it at the wheel: velocity and force in the display
// units of request.hardware.units, rebound forces below zero; every sample of Plot's curve.
struct CombinationCurve {
    Vector velocity;
    Vector force;
};

// Plot's wheel curve of one branch of a combination, the same curve the search scores; none
// when Plot cannot compute it (missing data, a grid too short, an item that is no click).
std::optional<CombinationCurve> combinationCurve(const ValvingMatrix& matrix,
                                                 const BleedData& bleedData,
                                                 const FinderRequest& request, DamperBranch branch,
                                                 const FoundCombination& positions);

// A complete set-up: one compression and one rebound combination, scored over the target
// points of both branches together.
struct CompleteSetup {
    FoundCombination compression;
    FoundCombination rebound;
    double rms = 0.0;
    double maxDifference = 0.0;
};

// The best `count` complete set-ups made of the listed combinations of the two branches.
std::vector<CompleteSetup> bestCompleteSetups(const FinderResult& result, std::size_t count);

}  // namespace kav
