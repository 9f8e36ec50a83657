#pragma once

#include <filesystem>

#include "platform/figure.h"

namespace kav {

// The overlay-limit warning: a new small window on every call, telling the engineer that no
// more curves fit on the plot. OK, Enter or Escape closes only its own window. Its layout file
// "warningCT" in `folder` gives the colour map and the OK button's font size.
platform::Figure* warningct(const std::filesystem::path& folder);

}  // namespace kav
