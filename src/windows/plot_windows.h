#pragma once

// The plot windows built at start-up: the curve comparison window (window 2) and the Left
// Hand Turn and Right Hand Turn windows (windows 3 and 4). Each builder reads its layout file
// from `folder`, builds the window with its axes, labels and logo, shows it and leaves it
// current. Throws kav::Error naming the file or variable that is missing.

#include <filesystem>

#include "platform/figure.h"

namespace kav {

platform::Figure* plotfigure(platform::Figures& figures, const std::filesystem::path& folder);
platform::Figure* lht(platform::Figures& figures, const std::filesystem::path& folder);
platform::Figure* rht(platform::Figures& figures, const std::filesystem::path& folder);

}  // namespace kav
