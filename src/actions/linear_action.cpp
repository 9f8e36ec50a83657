// "linear": the force-velocity line of a purely linear damper of the typed slope, and its
// mirror for rebound, drawn in light grey and labelled with the slope as typed.

#include "platform/axes.h"
#include "actions/actions.h"
#include "core/linear_line.h"
#include "actions/main_window_last.h"

namespace kav {

namespace {

const platform::LineSpec referenceLine{{0.7, 0.7, 0.7}, platform::LineStyle::Solid};

platform::TextStyle labelStyle() {
    platform::TextStyle s;
    s.family = "Arial";
    s.pointSize = 8;
    s.anchor = Qt::AlignLeft | Qt::AlignVCenter;
    return s;
}

void drawLabelled(platform::Figure& window, platform::Axes& axes, const Vector& velocity,
                  const Vector& force, double labelVelocity, double labelForce,
                  const QString& label) {
    axes.plot(velocity, force, referenceLine);
    axes.text(labelVelocity, labelForce, label, labelStyle());
    axes.hold(true);
    window.setZoom(true);
}

}  // namespace

void linear(ActionContext& context) {
    SharedState& s = context.state;
    context.figures.makeCurrent(mainWindow);
    // The whole line is checked before anything is drawn: a slope that cannot be drawn or
    // labelled leaves the plot as it was.
    const LinearLine line = linearLine(context.controls.text("slope"), *s.siunits == 1);
    MainWindowLast mainLast(context.figures);
    platform::Figure& window = context.figures.makeCurrent(comparisonWindow);
    const QString label = QString::fromStdString(line.slopeID);
    drawLabelled(window, *s.plothandle, line.vel, line.force, line.labelVelocity, line.labelForce,
                 label);
    Vector rebound(line.force.size());
    for (std::size_t i = 0; i < rebound.size(); ++i) {
        rebound[i] = -line.force[i];
    }
    drawLabelled(window, *s.plothandle, line.vel, rebound, line.labelVelocity, -line.labelForce,
                 label);
}

}  // namespace kav
