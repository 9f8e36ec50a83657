#include "windows/damping_ratio_window.h"

#include <utility>

#include "core/error.h"

namespace kav {

namespace {

constexpr const char* axesTag = "dampingRatio";

}  // namespace

platform::Figure* dampingRatioWindow(platform::UserInterface& ui) {
    platform::Figure* window =
        platform::Figures::createUnnumbered(dampingRatioTitle, platform::panelColour);
    window->setScreenSizeAtTopLeft({760, 560}, 80);
    window->addAxes(axesTag, {0.11, 0.1, 0.85, 0.8}, platform::Units::Normalized);
    platform::installPlotMenu(*window, ui);
    window->setZoom(true);
    return window;
}

platform::Axes& dampingRatioAxesOf(const platform::Figure& window) {
    platform::Axes* axes = window.axes(axesTag);
    if (axes == nullptr) {
        throw Error("The window \"" + window.windowTitle().toStdString() +
                    "\" holds no damping-ratio plot.");
    }
    return *axes;
}

}  // namespace kav
