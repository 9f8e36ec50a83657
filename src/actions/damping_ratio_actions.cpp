#include <QPointer>
#include <algorithm>
#include <memory>
#include <optional>

#include "actions/curve_plotting.h"
#include "actions/damping_ratio_view.h"
#include "actions/processor.h"
#include "actions/units_in_force.h"
#include "actions/window_commands.h"
#include "core/analysis/damping_ratio.h"
#include "core/display/curve_colours.h"
#include "core/error.h"
#include "core/text/line_names.h"
#include "windows/damping_ratio_window.h"
#include "windows/plot_styles.h"

namespace kav::windowCommands {

namespace {

// The car corner's target ratio: reference lines, dashed in dark grey as on window 2.
const platform::LineSpec targetLine{{0.35, 0.35, 0.35}, platform::LineStyle::Dashed};

// What the view shows, read before anything is drawn.
struct RatioView {
    UnitSystem system;
    TypedLimits limits;
    CornerModel corner;
    Corner cornerShown;
    std::vector<DampingRatioCurve> curves;
};

RatioView ratioView(const ActionContext& context) {
    const SharedState& s = context.state;
    if (!s.car) {
        throw Error(
            "No car is open: open a car file or start a new car in the window Car (Car... in "
            "window 2's menu, or Ctrl+Shift+C) first.");
    }
    const UnitSystem system = unitSystemInForce(context.controls);
    const TypedLimits limits = typedLimits(context.controls);
    const CornerModel corner = cornerModel(s.car->car, s.carCorner);
    return {system, limits, corner, s.carCorner,
            dampingRatioCurves(s.plotdata, s.counter, corner, system)};
}

platform::LineSpec curveLine(int number, platform::LineStyle style) {
    const CurveColour& c = linjetyp[std::size_t(number - 1)];
    return {{c.r, c.g, c.b}, style};
}

// Every stored curve, bump solid and rebound dash-dot in the curve's colour, then the target.
void drawRatios(platform::Axes& axes, const RatioView& view,
                const std::vector<CurveRecord>& plotdata) {
    axes.hold(false);
    axes.empty();
    axes.hold(true);
    for (const DampingRatioCurve& c : view.curves) {
        // Named as window 2 names the curve's lines, so copied data tells bump from rebound.
        const std::string& label = plotdata[std::size_t(c.number - 1)].curveID1;
        axes.plot(c.bump.velocity, c.bump.ratio, curveLine(c.number, platform::LineStyle::Solid),
                  QString::fromStdString(storedCurveLineName(label, Branch::Compression)));
        axes.plot(c.rebound.velocity, c.rebound.ratio,
                  curveLine(c.number, platform::LineStyle::DashDot),
                  QString::fromStdString(storedCurveLineName(label, Branch::Rebound)));
    }
    const double vmax = std::max(view.limits.xmax, 0.0);
    const std::string target = std::string("Car target ") + cornerName(view.cornerShown);
    for (DamperBranch branch : {DamperBranch::compression, DamperBranch::rebound}) {
        const RatioLine line = targetRatioLine(view.corner, branch, view.system, vmax);
        const Branch named =
            branch == DamperBranch::compression ? Branch::Compression : Branch::Rebound;
        axes.plot(line.velocity, line.ratio, targetLine,
                  QString::fromStdString(branchLineName(target, named)));
    }
    axes.setTitle(QString("Damping Ratio, corner ") + cornerName(view.cornerShown) +
                      " (bump solid, rebound dash-dot, target dashed)",
                  plotLabelStyle());
    axes.setXLabel(velocityAxisLabel(view.system), plotLabelStyle());
    axes.setYLabel("Damping ratio (fraction of critical)", plotLabelStyle());
    axes.setLimits(std::max(view.limits.xmin, 0.0), view.limits.xmax, 0.0,
                   ratioAxisTop(view.corner));
    axes.setGrid(true);
}

platform::Figure* newDampingRatioWindow(ActionContext& context) {
    platform::Figure* window = dampingRatioWindow(context.ui);
    const QPointer<platform::Figure> shown = window;
    // A view that cannot be read after an action (limits that are no numbers) leaves the
    // window as it was: the action that reads those limits says so itself, and a second
    // message for the same click would only repeat it.
    followActions(context.processor, *window, [shown](ActionContext& c) {
        if (!shown) {
            return;
        }
        std::optional<RatioView> view;
        try {
            view = ratioView(c);
        } catch (const Error&) {
            return;
        }
        drawRatios(dampingRatioAxesOf(*shown), *view, c.state.plotdata);
    });
    return window;
}

}  // namespace

void dampingRatio(ActionContext& context) {
    // Read first: without a car, or with limits that are no numbers, no window opens.
    const RatioView view = ratioView(context);
    platform::Figure* window = context.figures.named(dampingRatioTitle);
    if (window == nullptr) {
        window = &context.figures.keep(dampingRatioTitle, newDampingRatioWindow(context));
    }
    drawRatios(dampingRatioAxesOf(*window), view, context.state.plotdata);
    window->toFront();
}

}  // namespace kav::windowCommands

namespace kav {

void drawDampingRatioView(const ActionContext& context, platform::Axes& axes) {
    windowCommands::drawRatios(axes, windowCommands::ratioView(context), context.state.plotdata);
}

}  // namespace kav
