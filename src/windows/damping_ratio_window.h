#pragma once

// The window "Damping Ratio": one plot of the damping ratio against wheel velocity of the
// stored curves on a corner of the car, with the corner's target, a legend panel beside it
// naming the curves drawn as window 2's legend names them, and the context menu of the other
// plots (image, curve data, reset zoom) and their data cursor.

#include "platform/axes.h"
#include "platform/figure.h"
#include "platform/plot_menu.h"
#include "platform/user_interface.h"

namespace kav {

// The window's title, and its name among the open windows.
inline constexpr const char* dampingRatioTitle = "Damping Ratio";

// A new window "Damping Ratio" without a number with empty axes "dampingRatio" and an empty
// legend panel "dampingRatioLegend" on their right. It deletes itself when closed.
platform::Figure* dampingRatioWindow(platform::UserInterface& ui);

// The plot and the legend panel of a window made by dampingRatioWindow.
platform::Axes& dampingRatioAxesOf(const platform::Figure& window);
platform::Axes& dampingRatioLegendOf(const platform::Figure& window);

}  // namespace kav
