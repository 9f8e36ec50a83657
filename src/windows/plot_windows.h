#pragma once

// The plot windows built at start-up: the curve comparison window (window 2) and the Left
// Hand Turn and Right Hand Turn windows (windows 3 and 4). Each builder reads its layout file
// from `folder`, builds the window with its axes, labels and logo, shows it and leaves it
// current, and returns the window with its axes. Throws kav::Error naming the file or variable
// that is missing.

#include <filesystem>

#include "platform/figure.h"

namespace kav {

// Window 2: the plot of the curves and the legend panel beside it.
struct ComparisonWindowAxes {
    platform::Figure& window;
    platform::Axes& plot;
    platform::Axes& legend;
};

// Windows 3 and 4: the corner forces above, the front share below, and the legend panel.
struct TurnWindowAxes {
    platform::Figure& window;
    platform::Axes& force;
    platform::Axes& balance;
    platform::Axes& legend;
};

ComparisonWindowAxes plotfigure(platform::Figures& figures, const std::filesystem::path& folder);
TurnWindowAxes lht(platform::Figures& figures, const std::filesystem::path& folder);
TurnWindowAxes rht(platform::Figures& figures, const std::filesystem::path& folder);

}  // namespace kav
