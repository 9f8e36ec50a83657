/*
 * Builds the small plot of a search's target and the chosen set-up, and redraws it from a
 * FinderView. finderPlot() makes the figure and its axes, finderPlotAxes() finds those axes again
 * by their tag, and drawFinderView() empties and refills them at each call, so nothing of an
 * earlier view has to be remembered.
 */
#include "windows/finder_plot.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/error.h"
#include "core/text/line_names.h"
#include "windows/plot_styles.h"

namespace kav {

namespace {

constexpr const char* axesTag = "finderPlot";

// The target as the car's target lines on window 2 draw theirs: dashed in dark grey.
const platform::LineSpec targetLine{{0.35, 0.35, 0.35}, platform::LineStyle::Dashed};
// The chosen set-up in the colour of curve 1, the branches told apart as window 2 does.
const platform::LineSpec chosenCompressionLine{{0.0, 0.0, 1.0}, platform::LineStyle::Solid};
const platform::LineSpec chosenReboundLine{{0.0, 0.0, 1.0}, platform::LineStyle::DashDot};

// Both target lines share one look, so their names are what tells the branches apart.
QString lineName(const char* what, Branch branch) {
    return QString::fromStdString(branchLineName(what, branch));
}

void drawLine(platform::Axes& axes, const ForceLine& line, const platform::LineSpec& look,
              const QString& name) {
    // A branch without points is left out, and so adds no named line.
    if (!line.velocity.empty()) {
        axes.plot(line.velocity, line.force, look, name);
    }
}

}  // namespace

platform::Figure* finderPlot(platform::UserInterface& ui) {
    auto* plot = new platform::Figure(finderPlotTitle, platform::panelColour);
    plot->setObjectName("finderplot");
    plot->setMinimumHeight(300);
    plot->addAxes(axesTag, {0.12, 0.16, 0.84, 0.72}, platform::Units::Normalized);
    platform::installPlotMenu(*plot, ui);
    plot->setZoom(true);
    // Drawn once without a view, so the new plot already tells the user to search. The axes must
    // have been added by then, or finderPlotAxes() throws.
    drawFinderView(finderPlotAxes(*plot), std::nullopt);
    return plot;
}

platform::Axes& finderPlotAxes(const platform::Figure& plot) {
    platform::Axes* axes = plot.axes(axesTag);
    if (axes == nullptr) {
        throw Error("The finder's plot holds no axes.");
    }
    return *axes;
}

void drawFinderView(platform::Axes& axes, const std::optional<FinderView>& view) {
    axes.hold(false);
    axes.empty();
    // Up to four lines follow in the same axes, so hold goes on again once the old ones are gone.
    axes.hold(true);
    axes.setGrid(true);
    if (!view) {
        axes.setTitle("Target and chosen set-up: search first", plotLabelStyle());
        axes.setXLabel("", plotLabelStyle());
        axes.setYLabel("", plotLabelStyle());
        return;
    }
    drawLine(axes, view->targetCompression, targetLine,
             lineName(finderTargetName, Branch::Compression));
    drawLine(axes, view->targetRebound, targetLine, lineName(finderTargetName, Branch::Rebound));
    if (view->chosenCompression) {
        drawLine(axes, *view->chosenCompression, chosenCompressionLine,
                 lineName(finderChosenName, Branch::Compression));
    }
    if (view->chosenRebound) {
        drawLine(axes, *view->chosenRebound, chosenReboundLine,
                 lineName(finderChosenName, Branch::Rebound));
    }
    axes.setTitle("Target dashed, chosen set-up solid (rebound dash-dot)", plotLabelStyle());
    axes.setXLabel(velocityAxisLabel(view->units), plotLabelStyle());
    axes.setYLabel(forceAxisLabel(view->units), plotLabelStyle());
    axes.setAutoLimits();
    // Comes after the automatic limits to replace the velocity ones. A range from -2 to 300 is
    // shown from 0 to 300; one with equal ends keeps the automatic limits.
    if (view->maxVelocity > view->minVelocity) {
        axes.setXLimits(std::max(view->minVelocity, 0.0), view->maxVelocity);
    }
}

}  // namespace kav
