#include "windows/damping_ratio_window.h"

#include <utility>

#include "core/error.h"
#include "windows/plot_styles.h"

namespace kav {

namespace {

constexpr const char* axesTag = "dampingRatio";
constexpr const char* legendTag = "dampingRatioLegend";

platform::Axes& axesOf(const platform::Figure& window, const char* tag, const char* what) {
    platform::Axes* axes = window.axes(tag);
    if (axes == nullptr) {
        throw Error("The window \"" + window.windowTitle().toStdString() + "\" holds no " + what +
                    ".");
    }
    return *axes;
}

}  // namespace

platform::Figure* dampingRatioWindow(platform::UserInterface& ui) {
    platform::Figure* window =
        platform::Figures::createUnnumbered(dampingRatioTitle, platform::panelColour);
    // Wider than the plot alone: the legend panel takes the right quarter, as on window 2,
    // and the plot keeps about the width it had without one.
    window->setScreenSizeAtTopLeft({1000, 560}, 80);
    platform::Axes* legend =
        window->addAxes(legendTag, {0.72, 0.08, 0.27, 0.88}, platform::Units::Normalized, false);
    legend->setLegendLayout(legendSmallestPixels);
    window->addAxes(axesTag, {0.08, 0.1, 0.62, 0.8}, platform::Units::Normalized);
    platform::installPlotMenu(*window, ui);
    window->setZoom(true);
    return window;
}

platform::Axes& dampingRatioAxesOf(const platform::Figure& window) {
    return axesOf(window, axesTag, "damping-ratio plot");
}

platform::Axes& dampingRatioLegendOf(const platform::Figure& window) {
    return axesOf(window, legendTag, "damping-ratio legend");
}

}  // namespace kav
