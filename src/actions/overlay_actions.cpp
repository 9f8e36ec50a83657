// What is drawn over the stored curves: "add3rd", a primary damper plus half of a third damper,
// and "linear", the line of a purely linear damper of the typed slope and its mirror for
// rebound, in light grey and labelled with the slope as typed.

#include "actions/actions.h"
#include "actions/curve_plotting.h"
#include "actions/main_window_last.h"
#include "actions/units_in_force.h"
#include "core/analysis/linear_line.h"
#include "core/analysis/third_curve.h"
#include "core/text/line_names.h"
#include "platform/axes.h"
#include "windows/main_window_tags.h"

namespace kav::actions {

namespace {

const platform::LineSpec thirdCurveLine = platform::LineSpec::parse("b-.");

const platform::LineSpec referenceLine{{0.7, 0.7, 0.7}, platform::LineStyle::Solid};

platform::TextStyle labelStyle() {
    platform::TextStyle s;
    s.family = "Arial";
    s.pointSize = 8;
    s.anchor = Qt::AlignLeft | Qt::AlignVCenter;
    return s;
}

QString lineName(std::string_view what, Branch branch) {
    return QString::fromStdString(branchLineName(what, branch));
}

void drawLabelled(platform::Figure& window, platform::Axes& axes, const Vector& velocity,
                  const Vector& force, double labelVelocity, double labelForce,
                  const QString& label, Branch branch) {
    axes.plot(velocity, force, referenceLine, lineName("Linear " + label.toStdString(), branch));
    axes.text(labelVelocity, labelForce, label, labelStyle());
    axes.hold(true);
    window.setZoom(true);
}

}  // namespace

void add3rd(ActionContext& context) {
    SharedState& s = context.state;
    // The whole sum is sampled before anything is drawn.
    const ThirdCurveSum sum =
        kav::add3rd(s.plotdata, s.counter, unitSystemInForce(context.controls) == UnitSystem::US);
    platform::Figure& window = context.figures.makeCurrent(comparisonWindow);
    platform::Axes& axes = *s.plothandle;
    // The primary damper is the curve before the last, the third damper the last.
    const std::string what = "Curve " + std::to_string(s.counter - 2) + " + half of curve " +
                             std::to_string(s.counter - 1);
    axes.plot(sum.cmp_vel, sum.totalcforce, thirdCurveLine, lineName(what, Branch::Compression));
    axes.hold(true);
    axes.plot(sum.reb_vel, sum.totalrforce, thirdCurveLine, lineName(what, Branch::Rebound));
    window.setZoom(true);
    context.figures.makeCurrent(mainWindow);
}

void linear(ActionContext& context) {
    SharedState& s = context.state;
    context.figures.makeCurrent(mainWindow);
    // The whole line is checked before anything is drawn: a slope that cannot be drawn or
    // labelled leaves the plot as it was.
    const LinearLine line = linearLine(context.controls.text(tags::slope),
                                       unitSystemInForce(context.controls) == UnitSystem::SI);
    MainWindowLast mainLast(context.figures);
    platform::Figure& window = context.figures.makeCurrent(comparisonWindow);
    const QString label = QString::fromStdString(line.slopeID);
    drawLabelled(window, *s.plothandle, line.vel, line.force, line.labelVelocity, line.labelForce,
                 label, Branch::Compression);
    Vector rebound(line.force.size());
    for (std::size_t i = 0; i < rebound.size(); ++i) {
        rebound[i] = -line.force[i];
    }
    drawLabelled(window, *s.plothandle, line.vel, rebound, line.labelVelocity, -line.labelForce,
                 label, Branch::Rebound);
}

}  // namespace kav::actions
