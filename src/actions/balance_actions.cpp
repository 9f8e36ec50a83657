// "balance": the first four stored curves as the four corner dampers of the car, their forces
// and the front share of the force drawn for a left-hand turn in window 3 and a right-hand
// turn in window 4.

#include <QString>
#include <array>

#include "actions/actions.h"
#include "actions/curve_plotting.h"
#include "actions/units_in_force.h"
#include "core/analysis/force_balance.h"
#include "core/error.h"
#include "platform/axes.h"
#include "platform/busy_pointer.h"
#include "windows/plot_styles.h"

namespace kav::actions {

namespace {

using platform::Axes;
using platform::Figure;
using platform::LineSpec;
using platform::Rgb;
using platform::TextStyle;

constexpr Rgb blue{0, 0, 1};
constexpr Rgb red{1, 0, 0};
constexpr Rgb black{0, 0, 0};
constexpr Rgb green{0, 1, 0};

enum class Turn { Left, Right };

// The legend panel of a turn window, from the top: front corners blue, rear corners red.
struct LegendRow {
    double y;
    Rgb colour;
    const char* leftHandTurn;
    const char* rightHandTurn;
};

constexpr std::array<LegendRow, 6> legendRows{{
    {0.98, blue, "RF Compression", "LF Compression"},
    {0.93, red, "RR Compression", "LR Compression"},
    {0.88, blue, "LF Rebound", "RF Rebound"},
    {0.83, red, "LR Rebound", "RR Rebound"},
    {0.78, black, "Compression Balance", "Compression Balance"},
    {0.73, green, "Rebound Balance", "Rebound Balance"},
}};

// What one turn window shows: the compressed corners' forces above zero, the extended
// corners' forces below it, and the front share of each.
struct TurnCurves {
    Turn turn;
    const char* title;
    const Vector& frontCompression;
    const Vector& rearCompression;
    const Vector& frontRebound;
    const Vector& rearRebound;
    const Vector& compressionBalance;
    const Vector& reboundBalance;
};

// In a left-hand turn the car rolls onto its right side: the right dampers compress and the
// left dampers extend.
TurnCurves leftHandTurn(const ForceBalance& b) {
    return {Turn::Left,   "Left Hand Turn", b.RFCompForce,    b.RRCompForce,
            b.LFRebForce, b.LRRebForce,     b.CompBalanceLHT, b.RebBalanceLHT};
}

TurnCurves rightHandTurn(const ForceBalance& b) {
    return {Turn::Right,  "Right Hand Turn", b.LFCompForce,    b.LRCompForce,
            b.RFRebForce, b.RRRebForce,      b.CompBalanceRHT, b.RebBalanceRHT};
}

// A line is named as its legend row names it, so that copied curve data say which it is.
QString lineName(const TurnCurves& turn, std::size_t row) {
    const LegendRow& r = legendRows[row];
    return turn.turn == Turn::Left ? r.leftHandTurn : r.rightHandTurn;
}

void drawCornerForces(Axes& axes, const ForceBalance& b, const TurnCurves& turn,
                      const TypedLimits& limits) {
    axes.hold(false);
    axes.plot(b.x, turn.frontCompression, {blue}, lineName(turn, 0));
    axes.hold(true);
    axes.setGrid(true);
    axes.plot(b.x, turn.rearCompression, {red}, lineName(turn, 1));
    axes.plot(b.x, turn.frontRebound, {blue}, lineName(turn, 2));
    axes.plot(b.x, turn.rearRebound, {red}, lineName(turn, 3));
    axes.setTitle(turn.title, plotLabelStyle());
    axes.setYLabel(QString::fromStdString(b.forceLabel), plotLabelStyle());
    // The velocity label is the balance axes' below; the copied data and the cursor name the
    // velocities by it here too.
    axes.setXQuantity(QString::fromStdString(b.velocityLabel));
    axes.setLimits(0, b.range, limits.ymin, limits.ymax);
}

// Where front and rear force sum to zero the share is NaN, which the line leaves as a gap.
void drawFrontShare(Axes& axes, const ForceBalance& b, const TurnCurves& turn) {
    axes.hold(false);
    axes.plot(b.x, turn.compressionBalance, {black}, lineName(turn, 4));
    axes.hold(true);
    axes.setGrid(true);
    axes.plot(b.x, turn.reboundBalance, {green}, lineName(turn, 5));
    axes.setYLabel("% Front", plotLabelStyle());
    axes.setXLabel(QString::fromStdString(b.velocityLabel), plotLabelStyle());
    axes.setAutoLimits();
}

void drawLegend(Axes& axes, Turn turn) {
    const TextStyle style = legendLineStyle();
    axes.empty();
    axes.hold(true);
    for (const LegendRow& row : legendRows) {
        axes.squareMarker(0.05, row.y, row.colour);
        axes.text(0.1, row.y, turn == Turn::Left ? row.leftHandTurn : row.rightHandTurn, style);
    }
    axes.setLimits(0, 1, 0, 1);
    axes.setAxesVisible(false);
}

void drawTurn(ActionContext& context, const TurnWindow& axes, const ForceBalance& b,
              const TurnCurves& turn, const TypedLimits& limits) {
    Figure& window = context.figures.makeCurrent(axes.number);
    drawCornerForces(axes.force, b, turn, limits);
    drawFrontShare(axes.balance, b, turn);
    drawLegend(axes.legend, turn.turn);
    window.setZoom(true);
}

}  // namespace

void balance(ActionContext& context) {
    SharedState& s = context.state;
    platform::BusyPointer busy(&context.main());
    readUnitButtons(s, context.controls);
    const TypedLimits limits = typedLimits(context.controls);
    const TurnWindow left = leftTurnWindowOf(s);
    const TurnWindow right = rightTurnWindowOf(s);

    // Both windows are emptied before anything is computed, with zoom on.
    for (const TurnWindow& turn : {left, right}) {
        resetTurnWindow(context, turn, limits);
        context.figures.figure(turn.number)->setZoom(true);
    }

    // Every force is sampled before anything is drawn: a curve that is too short leaves both
    // windows as prepared.
    const ForceBalance b = unitSystemInForce(context.controls) == UnitSystem::SI
                               ? forcebalancemetric(s.plotdata, s.counter)
                               : forcebalanceimperial(s.plotdata, s.counter);
    drawTurn(context, left, b, leftHandTurn(b), limits);
    drawTurn(context, right, b, rightHandTurn(b), limits);

    context.figures.makeCurrent(leftTurnWindow).setZoom(true);
    context.figures.makeCurrent(rightTurnWindow).setZoom(true);
    context.figures.makeCurrent(mainWindow);
}

}  // namespace kav::actions
