#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// A stored curve as the view shows it: its ratios and the two lines of its legend entry.
struct ShownCurve {
    int number = 0;                             // its place in the overlay list, from 1
    const DampingRatioCurve* ratios = nullptr;  // kept in ratiosKept()
    std::string firstLine;  // the name the engineer gave it, else its first label line
    std::string secondLine;
};

// What the view shows, read before anything is drawn.
struct RatioView {
    UnitSystem system;
    TypedLimits limits;
    CornerModel corner;
    Corner cornerShown;
    int counter = 1;  // the number the next stored curve gets: the target's entry goes there
    std::vector<ShownCurve> curves;
};

// The ratios of the stored curves as last drawn: after a Plot, Clear or a command of window
// 2's legend most curves are as they were, and only the ones that changed are computed anew.
DampingRatioCache& ratiosKept() {
    static DampingRatioCache kept;
    return kept;
}

// The curves 1 to counter - 1 that window 2 draws now: a hidden or removed curve is left out
// of the view, its legend included (no line of it is drawn to name).
std::vector<ShownCurve> shownCurves(const SharedState& s, const CornerModel& corner,
                                    UnitSystem system) {
    std::vector<ShownCurve> curves;
    const int stored = std::min(int(s.plotdata.size()), s.counter - 1);
    for (int k = 1; k <= stored; ++k) {
        const std::size_t at = std::size_t(k - 1);
        const CurveMarks marks = at < s.curveMarks.size() ? s.curveMarks[at] : CurveMarks{};
        if (marks.hidden || marks.removed) {
            continue;
        }
        const CurveRecord& record = s.plotdata[at];
        curves.push_back({k, &ratiosKept().ratios(at, record, corner, system),
                          marks.userName.empty() ? record.curveID1 : marks.userName,
                          record.curveID2});
    }
    return curves;
}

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
    return {system, limits, corner, s.carCorner, s.counter, shownCurves(s, corner, system)};
}

platform::Rgb curveColour(int number) {
    const CurveColour& c = linjetyp[std::size_t(number - 1)];
    return {c.r, c.g, c.b};
}

QString targetName(const RatioView& view) {
    return QString("Car target ") + cornerName(view.cornerShown);
}

// Every curve shown, bump solid and rebound dash-dot in the curve's colour, then the target.
void drawRatios(platform::Axes& axes, const RatioView& view,
                const std::vector<CurveRecord>& plotdata) {
    axes.hold(false);
    axes.empty();
    axes.hold(true);
    for (const ShownCurve& shown : view.curves) {
        const DampingRatioCurve& c = *shown.ratios;
        // Named as window 2 names the curve's lines, so copied data tells bump from rebound.
        const std::string& label = plotdata[std::size_t(shown.number - 1)].curveID1;
        axes.plot(c.bump.velocity, c.bump.ratio, {curveColour(shown.number)},
                  QString::fromStdString(storedCurveLineName(label, Branch::Compression)));
        axes.plot(c.rebound.velocity, c.rebound.ratio,
                  {curveColour(shown.number), platform::LineStyle::DashDot},
                  QString::fromStdString(storedCurveLineName(label, Branch::Rebound)));
    }
    const double vmax = std::max(view.limits.xmax, 0.0);
    const std::string target = targetName(view).toStdString();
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

// The legend as window 2 draws its entries: at the curve's place, a marker in its colour,
// the name the engineer gave it (else its first label line) and its second label line; the
// target's dashed line and name below the places of all stored curves.
void drawLegend(platform::Axes& legend, const RatioView& view) {
    legend.empty();
    legend.hold(true);
    for (const ShownCurve& shown : view.curves) {
        const double y = legendHeight(shown.number);
        legend.squareMarker(0.05, y, curveColour(shown.number));
        legend.text(0.1, y, QString::fromStdString(shown.firstLine), legendLineStyle());
        legend.text(0.1, y - 0.02, QString::fromStdString(shown.secondLine), legendLineStyle());
    }
    const double y = legendHeight(view.counter);
    legend.plot({0.02, 0.08}, {y, y}, targetLine);
    legend.text(0.1, y, targetName(view), legendLineStyle());
    legend.setLimits(0, 1, 0, 1);
}

// What the legend says, kept on the legend panel as last drawn.
constexpr const char* legendShown = "kavRatioLegendShown";

QStringList legendContent(const RatioView& view) {
    QStringList content{QString::number(view.counter), targetName(view)};
    for (const ShownCurve& shown : view.curves) {
        content << QString::number(shown.number) << QString::fromStdString(shown.firstLine)
                << QString::fromStdString(shown.secondLine);
    }
    return content;
}

// The plot anew; the legend only when what it says changed (a curve stored, cleared, hidden,
// shown, removed or renamed, another corner): laying its texts out again and repainting them
// would give the same picture.
void drawView(const platform::Figure& window, const RatioView& view,
              const std::vector<CurveRecord>& plotdata) {
    drawRatios(dampingRatioAxesOf(window), view, plotdata);
    platform::Axes& legend = dampingRatioLegendOf(window);
    const QStringList content = legendContent(view);
    // Never drawn yet: no list, which differs from any content (it always names the target).
    if (legend.property(legendShown).toStringList() != content) {
        drawLegend(legend, view);
        legend.setProperty(legendShown, content);
    }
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
        drawView(*shown, *view, c.state.plotdata);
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
    drawView(*window, view, context.state.plotdata);
    window->toFront();
}

}  // namespace kav::windowCommands

namespace kav {

void drawDampingRatioView(const ActionContext& context, const platform::Figure& window) {
    windowCommands::drawView(window, windowCommands::ratioView(context), context.state.plotdata);
}

}  // namespace kav
