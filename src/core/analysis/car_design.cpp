#include "core/analysis/car_design.h"

#include <algorithm>

namespace kav {

namespace {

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
    CarDesign design;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        CornerDesign& corner = design.corners[i];
        corner.corner = allCorners[i];
        std::size_t earlier = 0;
        while (earlier < i && !sameSearch(requests[earlier], requests[i])) {
            ++earlier;
        }
        corner.result = earlier < i ? design.corners[earlier].result
                                    : findSetups(matrix, bleedData, requests[i], progress, threads);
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
