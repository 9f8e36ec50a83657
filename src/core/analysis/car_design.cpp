/*
 * Saves work on two levels before collecting the results per corner. Identical requests become one
 * search, and searches that offer the same popups go to findSetupsAlike as one batch. The index
 * tables searchOf and distinct lead from a corner to its search and back, so results are stored
 * per search and copied out to the corners at the end.
 */
#include "core/analysis/car_design.h"

#include <algorithm>
#include <vector>

namespace kav {

namespace {

// Velocities and forces are compared exactly. Targets that differ only by rounding count as
// different, which costs a second search but never gives a corner the wrong result. The size test
// comes first because std::equal reads as many elements from `b` as `a` has.
bool sameTarget(const std::vector<TargetPoint>& a, const std::vector<TargetPoint>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](const TargetPoint& x, const TargetPoint& y) {
                                                  return x.velocity == y.velocity &&
                                                         x.force == y.force;
                                              });
}

bool samePopups(const BranchPopups& a, const BranchPopups& b) {
    return a.valves == b.valves && a.springs == b.springs && a.highSpeed == b.highSpeed &&
           a.lowSpeed == b.lowSpeed;
}

// The same search: the same targets, range, hardware, popups and length of list.
bool sameSearch(const FinderRequest& a, const FinderRequest& b) {
    // Everything in a request that can change its result has to be compared here; a field left out
    // would let one corner take over the result of another.
    return sameTarget(a.compressionTarget, b.compressionTarget) &&
           sameTarget(a.reboundTarget, b.reboundTarget) && a.minVelocity == b.minVelocity &&
           a.maxVelocity == b.maxVelocity && a.top == b.top &&
           a.hardware.areas.compscale == b.hardware.areas.compscale &&
           a.hardware.areas.rebscale == b.hardware.areas.rebscale &&
           a.hardware.motionRatio == b.hardware.motionRatio &&
           a.hardware.units.velocity == b.hardware.units.velocity &&
           a.hardware.units.force == b.hardware.units.force &&
           samePopups(a.compression, b.compression) && samePopups(a.rebound, b.rebound);
}

}  // namespace

CarDesign designCorners(const ValvingMatrix& matrix, const BleedData& bleedData,
                        const std::array<FinderRequest, 4>& requests, FinderProgress* progress,
                        unsigned threads) {
    // Each distinct search once; the searches that offer the same popups (all four, when the
    // corners differ only in their targets and hardware) share the work that does not depend
    // on the target.
    std::array<std::size_t, 4> searchOf{};
    std::vector<std::size_t> distinct;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        std::size_t earlier = 0;
        // Looks for the first earlier corner with the same search; reaching `i` means there is
        // none. With the front pair alike and the rear pair alike, searchOf becomes {0, 0, 1, 1}
        // and distinct {0, 2}.
        while (earlier < i && !sameSearch(requests[earlier], requests[i])) {
            ++earlier;
        }
        // The size is read before the push below, so it is the index the new search is about to
        // get.
        searchOf[i] = earlier < i ? searchOf[earlier] : distinct.size();
        if (earlier == i) {
            distinct.push_back(i);
        }
    }
    std::vector<FinderResult> results(distinct.size());
    std::vector<bool> done(distinct.size(), false);
    for (std::size_t d = 0; d < distinct.size(); ++d) {
        if (done[d]) {
            continue;
        }
        std::vector<std::size_t> alike;
        std::vector<const FinderRequest*> batch;
        // Starting at `d` itself, which matches its own popups, gives every batch at least one
        // request and marks `d` as done.
        for (std::size_t e = d; e < distinct.size(); ++e) {
            const FinderRequest& r = requests[distinct[e]];
            if (!done[e] && samePopups(r.compression, requests[distinct[d]].compression) &&
                samePopups(r.rebound, requests[distinct[d]].rebound)) {
                alike.push_back(e);
                batch.push_back(&r);
                done[e] = true;
            }
        }
        std::vector<FinderResult> found =
            findSetupsAlike(matrix, bleedData, batch, progress, threads);
        // found[k] is taken as the answer to batch[k], and alike[k] says which search that was.
        for (std::size_t k = 0; k < alike.size(); ++k) {
            results[alike[k]] = std::move(found[k]);
        }
    }
    CarDesign design;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        CornerDesign& corner = design.corners[i];
        corner.corner = allCorners[i];
        // Copied, not moved, because several corners can point to the same result.
        corner.result = results[searchOf[i]];
        // The corners after this one keep their default values, including Corner::LF as their
        // name, so a caller has to look at `cancelled` before using them.
        if (corner.result.cancelled) {
            design.cancelled = true;
            return design;
        }
        const std::vector<CompleteSetup> best = bestCompleteSetups(corner.result, 1);
        if (!best.empty()) {
            corner.best = best.front();
        }
    }
    return design;
}

}  // namespace kav
