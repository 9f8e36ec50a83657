#pragma once

// Brute force puts every combination of a branch through Plot's synthesis: seconds in the
// plain build, minutes under the address and undefined-behaviour checkers. There the finder
// is compared with brute force on every third high- and low-speed item (the first and the last
// always kept, so an item appended to a list stays in), the same code on about a ninth of the
// combinations; the plain build compares the whole lists.

#include <string>
#include <vector>

#include "core/analysis/setup_finder.h"

namespace kav::test {

#ifdef KAV_SANITIZED_BUILD
inline constexpr bool bruteForceOnEveryItem = false;
#else
inline constexpr bool bruteForceOnEveryItem = true;
#endif

inline std::vector<std::string> everyThirdItem(const std::vector<std::string>& items) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i % 3 == 0 || i + 1 == items.size()) {
            kept.push_back(items[i]);
        }
    }
    return kept;
}

// The request that the finder and brute force are compared on.
inline FinderRequest forBruteForce(FinderRequest r) {
    if (!bruteForceOnEveryItem) {
        for (BranchPopups* p : {&r.compression, &r.rebound}) {
            p->highSpeed = everyThirdItem(p->highSpeed);
            p->lowSpeed = everyThirdItem(p->lowSpeed);
        }
    }
    return r;
}

}  // namespace kav::test
