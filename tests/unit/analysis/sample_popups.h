#pragma once

// The popups of the sample working folder's main window, as the finder is given them.

#include <string>
#include <vector>

#include "core/analysis/setup_finder.h"
#include "make-workdir/sample_data.h"

namespace kav::sample {

// `count` item texts: `prefix` and a number counting from `first` ("C1", "C2", ...).
inline std::vector<std::string> itemTexts(const std::string& prefix, int count, int first = 1) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(prefix + std::to_string(first + i));
    }
    return out;
}

// One branch's four popups: valves named with `valve` ("C" or "R"), springs "S1"..., the
// adjusters' clicks from 0.
inline BranchPopups popups(const char* valve) {
    return {itemTexts(valve, valves), itemTexts("S", springs), itemTexts("", highSpeedItems, 0),
            itemTexts("", lowSpeedItems, 0)};
}

}  // namespace kav::sample
