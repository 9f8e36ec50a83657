#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/figure.h"

namespace kav {

// Runs an action by name; every button of the main window that does something calls it.
using ActionSink = std::function<void(const std::string& action)>;

// Builds window 1, "Varnell Racing", with every control of the main window, taking the
// colour map, popup items, some tooltips and callbacks and the first logo picture from the
// layout file "kavplm_interface_v20CT" in `folder`. Callbacks are action names; they are
// passed to `sink` and never evaluated. Throws kav::Error naming the file or variable.
platform::Figure* kavplm_interface_v20ct(platform::Figures& figures,
                                         const std::filesystem::path& folder, ActionSink sink);

}  // namespace kav
