#pragma once

// The finder window's own small plot: the target a search chased and the set-up chosen in its
// lists, both branches, force against wheel velocity over the range the search compared in.
// It is a figure of its own placed inside the finder window, with the context menu of the
// other plots (image, curve data, reset zoom) and their data cursor.

#include <optional>

#include "core/analysis/finder_view.h"
#include "platform/axes.h"
#include "platform/figure.h"
#include "platform/plot_menu.h"
#include "platform/user_interface.h"

namespace kav {

// The plot's title as its saved images name it.
inline constexpr const char* finderPlotTitle = "Set-up Finder: target and chosen set-up";

// Line names, as copied curve data and the data cursor give them.
inline constexpr const char* finderTargetName = "Target";
inline constexpr const char* finderChosenName = "Chosen set-up";

// A new plot for the finder window, empty, to be laid out inside it: a figure that is no
// window, with axes "finderPlot".
platform::Figure* finderPlot(platform::UserInterface& ui);

// The axes of a plot made by finderPlot.
platform::Axes& finderPlotAxes(const platform::Figure& plot);

// Draws `view`: the target of each branch dashed, the chosen set-up solid in compression and
// dash-dot in rebound, the velocity axis over the searched range. Without a view the axes are
// emptied and the title says that a search fills them.
void drawFinderView(platform::Axes& axes, const std::optional<FinderView>& view);

}  // namespace kav
