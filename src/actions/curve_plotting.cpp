#include "actions/curve_plotting.h"
#include "actions/curve_commands.h"
#include "actions/units_in_force.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/analysis/damping_ratio.h"
#include "core/display/curve_colours.h"
#include "core/error.h"
#include "core/synthesis/dynamometer_run.h"
#include "core/text/line_names.h"
#include "platform/axes.h"
#include "windows/main_window_tags.h"
#include "windows/plot_styles.h"

namespace kav {

namespace {

using platform::LineSpec;
using platform::TextStyle;

const LineSpec blankLine = LineSpec::parse("w");
const LineSpec importLine = LineSpec::parse("b--");
const LineSpec roehrigLine = LineSpec::parse("k--");
// The car's target forces: reference lines, dashed in dark grey beside the black dashed run.
const LineSpec carTargetLine{{0.35, 0.35, 0.35}, platform::LineStyle::Dashed};

platform::Rgb colourOf(int curve) {
    const CurveColour& c = linjetyp[std::size_t(curve - 1)];
    return {c.r, c.g, c.b};
}

// The white line from (0, -10000) to (0.25, 5000) that an empty plot starts with.
void drawBlankLine(platform::Axes& axes) {
    axes.plot({0.0, 0.25}, {-10000.0, 5000.0}, blankLine);
}

void setUnitLabels(platform::Axes& axes, UnitSystem units) {
    axes.setXLabel(velocityAxisLabel(units), plotLabelStyle());
    axes.setYLabel(forceAxisLabel(units), plotLabelStyle());
}

double requireTyped(const platform::Controls& controls, const char* tag, const char* label) {
    const std::string text = controls.text(tag);
    const std::optional<double> value = parseNumber(text);
    if (!value) {
        throw Error(std::string("The axis limit ") + label + " does not hold a number: '" + text +
                    "'.");
    }
    return *value;
}

QString lineName(const std::string& name) {
    return QString::fromStdString(name);
}

// The two branches of an overlay drawn as a pair of lines named `what` and the branch, then
// kept.
void drawPair(platform::Axes& axes, const Vector& x1, const Vector& y1, const Vector& x2,
              const Vector& y2, const LineSpec& line, std::string_view what) {
    axes.plot(x1, y1, line, lineName(branchLineName(what, Branch::Compression)));
    axes.hold(true);
    axes.plot(x2, y2, line, lineName(branchLineName(what, Branch::Rebound)));
    axes.hold(true);
}

const char* const importName = "Imported curve";
const char* const dynamometerName = "Dynamometer run";

void finishOverlay(platform::Figure& window, platform::Axes& axes, const TypedLimits& limits) {
    axes.setGrid(true);
    window.setZoom(true);
    axes.setLimits(limits.xmin, limits.xmax, limits.ymin, limits.ymax);
}

void drawImport(platform::Axes& axes, const TextTable& import) {
    requireColumns(import, 3, "The imported curve", "velocity, compression and rebound force");
    const Vector velocity = import.column(0);
    drawPair(axes, velocity, import.column(1), velocity, import.column(2), importLine, importName);
}

void drawShockData(platform::Axes& axes, const ShockData& run) {
    const FoldedRun folded = foldDynamometerRun(run.velocity, run.force);
    axes.plot(folded.speed, folded.force, roehrigLine, dynamometerName);
    axes.hold(true);
}

// What the legend and the plot make of curve `curve`'s marks: a curve that was never marked
// (its marks not kept yet) is shown, under its label.
CurveMarks marksOf(const SharedState& s, int curve) {
    return std::size_t(curve) <= s.curveMarks.size() ? s.curveMarks[std::size_t(curve - 1)]
                                                     : CurveMarks{};
}

// A colour moved towards white: `share` of white in it.
platform::Rgb towardsWhite(platform::Rgb c, double share) {
    return {c.r + (1 - c.r) * share, c.g + (1 - c.g) * share, c.b + (1 - c.b) * share};
}

// How the curves look while one is highlighted: it drawn thicker, the others faded.
constexpr double highlightedWidth = 2.5;
constexpr double fadedShare = 0.7;
// A hidden curve's entry: faded further, and on the screen only.
constexpr double hiddenShare = 0.8;

// The highlighted curve when it is drawn now: plotted, neither hidden nor removed.
std::optional<int> highlightedNow(const SharedState& s, int counter) {
    if (!s.highlighted || *s.highlighted < 1 || *s.highlighted >= counter) {
        return std::nullopt;
    }
    const CurveMarks marks = marksOf(s, *s.highlighted);
    if (marks.hidden || marks.removed) {
        return std::nullopt;
    }
    return s.highlighted;
}

// The colour and width of curve `curve`'s lines and legend marker.
LineSpec curveLine(const SharedState& s, int curve, int counter) {
    LineSpec line{colourOf(curve), platform::LineStyle::Solid};
    const std::optional<int> highlighted = highlightedNow(s, counter);
    if (highlighted == curve) {
        line.width = highlightedWidth;
    } else if (highlighted) {
        line.color = towardsWhite(line.color, fadedShare);
    }
    return line;
}

// The entries of curves 1 to counter - 1, removed curves left out: the marker in the curve's
// colour, its name (or first label line) and its second label line. A hidden curve's entry
// is kept, faded and on the screen only, so that a click can show the curve again. Each entry
// answers the mouse (curve_commands.h).
void drawLegend(ActionContext& context, platform::Axes& legend,
                const std::vector<CurveRecord>& plotdata, int counter) {
    const SharedState& s = context.state;
    legend.setAxesVisible(false);
    legend.empty();
    std::vector<platform::LegendEntry> entries;
    for (int i = 1; i < counter; ++i) {
        const CurveRecord& r = plotdata[std::size_t(i - 1)];
        const CurveMarks marks = marksOf(s, i);
        if (marks.removed) {
            continue;
        }
        const double y = legendHeight(i);
        TextStyle style = legendLineStyle();
        platform::Rgb marker = curveLine(s, i, counter).color;
        if (marks.hidden) {
            marker = towardsWhite(colourOf(i), hiddenShare);
            style.color = towardsWhite(style.color, 0.55);
        }
        legend.setScreenOnly(marks.hidden);
        legend.squareMarker(0.05, y, marker);
        const std::string& first = marks.userName.empty() ? r.curveID1 : marks.userName;
        legend.text(0.1, y, QString::fromStdString(first), style);
        legend.text(0.1, y - 0.02, QString::fromStdString(r.curveID2), style);
        legend.setScreenOnly(false);
        legend.setLimits(0, 1, 0, 1);
        legend.setAxesVisible(false);
        legend.hold(true);
        // The entry reaches halfway to its neighbours: from above its marker to below its
        // second line.
        const double half = (legendHeight(i) - legendHeight(i + 1)) / 2;
        entries.push_back({i, y - half, y + half, QString::fromStdString(marks.note)});
    }
    giveLegendEntries(context, std::move(entries));
}

// The target's points that are numbers: a vmax typed near the largest double takes the force
// there beyond any, and that end of the line is left out rather than drawn at infinity.
std::vector<TargetPoint> finitePoints(const std::vector<TargetPoint>& points) {
    std::vector<TargetPoint> finite;
    for (const TargetPoint& p : points) {
        if (std::isfinite(p.velocity) && std::isfinite(p.force)) {
            finite.push_back(p);
        }
    }
    return finite;
}

Vector velocitiesOf(const std::vector<TargetPoint>& points) {
    Vector v;
    for (const TargetPoint& p : points) {
        v.push_back(p.velocity);
    }
    return v;
}

Vector forcesOf(const std::vector<TargetPoint>& points) {
    Vector f;
    for (const TargetPoint& p : points) {
        f.push_back(p.force);
    }
    return f;
}

// The car corner's bump and rebound target forces up to vmax, with a legend entry below the
// curves' entries: reference lines, not curves of the overlay list.
void drawCarTarget(const SharedState& s, platform::Axes& axes, platform::Axes& legend,
                   UnitSystem system, const TypedLimits& limits, int counter) {
    const CornerModel corner = cornerModel(s.car->car, s.carCorner);
    const QString name = QString("Car target ") + cornerName(s.carCorner);
    axes.hold(true);
    for (DamperBranch branch : {DamperBranch::compression, DamperBranch::rebound}) {
        const std::vector<TargetPoint> line =
            finitePoints(targetForceLine(corner, branch, system, std::max(limits.xmax, 0.0)));
        // Bump and rebound apart, so copied data and the data cursor tell the two lines apart.
        const Branch named =
            branch == DamperBranch::compression ? Branch::Compression : Branch::Rebound;
        axes.plot(velocitiesOf(line), forcesOf(line), carTargetLine,
                  lineName(branchLineName(name.toStdString(), named)));
    }
    const double y = legendHeight(counter);
    legend.hold(true);
    legend.plot({0.02, 0.08}, {y, y}, carTargetLine);
    legend.text(0.1, y, name, legendLineStyle());
    legend.setLimits(0, 1, 0, 1);
    legend.setAxesVisible(false);
}

}  // namespace

TypedLimits typedLimits(const platform::Controls& controls) {
    const TypedLimits limits{
        requireTyped(controls, tags::xmin, "vmin"), requireTyped(controls, tags::xmax, "vmax"),
        requireTyped(controls, tags::ymin, "fmin"), requireTyped(controls, tags::ymax, "fmax")};
    if (!(limits.xmin < limits.xmax)) {
        throw Error("The velocity limits are empty: vmin must be below vmax.");
    }
    if (!(limits.ymin < limits.ymax)) {
        throw Error("The force limits are empty: fmin must be below fmax.");
    }
    return limits;
}

void plotfunctionmk2(ActionContext& context, const std::vector<CurveRecord>& plotdata,
                     platform::Axes& plothandle, platform::Axes& IDhandle, int counter,
                     const TextTable& import, const ShockData& shockData) {
    // The buttons as they are now: "si" and "us" redraw after switching them.
    const UnitSystem system = unitSystemInForce(context.controls);
    const UnitFactors units = UnitFactors::of(system);
    const HeldCurves held = heldCurvesChecked(context.controls);
    const TypedLimits limits = typedLimits(context.controls);
    if (counter - 1 > maxCurves || counter - 1 > int(plotdata.size())) {
        throw Error("Only " + std::to_string(plotdata.size()) + " curves are stored; " +
                    std::to_string(counter - 1) + " cannot be drawn.");
    }

    platform::Figure& window = context.figures.makeCurrent(comparisonWindow);
    plothandle.hold(false);
    plothandle.empty();
    drawBlankLine(plothandle);
    window.setZoom(true);
    for (int i = 1; i < counter; ++i) {
        // Hidden and removed curves are not drawn, so no picture, print or copy has them.
        const CurveMarks marks = marksOf(context.state, i);
        if (marks.hidden || marks.removed) {
            continue;
        }
        const CurveRecord& record = plotdata[std::size_t(i - 1)];
        const WheelCurve wheel = wheelCurve(record, units);
        const LineSpec colour = curveLine(context.state, i, counter);
        plothandle.plot(wheel.compression_velocity, wheel.compression_force, colour,
                        lineName(storedCurveLineName(record.curveID1, Branch::Compression)));
        plothandle.hold(true);
        plothandle.plot(wheel.rebound_velocity, wheel.rebound_force, colour,
                        lineName(storedCurveLineName(record.curveID1, Branch::Rebound)));
    }
    plothandle.setTitle("Damper Curve Comparison", plotLabelStyle());
    setUnitLabels(plothandle, system);
    plothandle.setLimits(limits.xmin, limits.xmax, limits.ymin, limits.ymax);
    plothandle.setGrid(true);

    drawLegend(context, IDhandle, plotdata, counter);
    if (context.state.showCarTarget && context.state.car) {
        drawCarTarget(context.state, plothandle, IDhandle, system, limits, counter);
    }

    if (held.holdimport) {
        drawImport(plothandle, import);
        finishOverlay(window, plothandle, limits);
    }
    if (held.holdroehrig) {
        drawShockData(plothandle, shockData);
        finishOverlay(window, plothandle, limits);
    }
    window.setZoom(true);
    context.figures.makeCurrent(mainWindow);
}

void redrawStoredCurves(ActionContext& context) {
    SharedState& s = context.state;
    plotfunctionmk2(context, s.plotdata, *s.plothandle, *s.IDhandle, s.counter, s.import,
                    s.ShockData);
}

void clearfunction(platform::Axes& axes, double xmin, double xmax, double ymin, double ymax,
                   UnitSystem units) {
    axes.hold(false);
    drawBlankLine(axes);
    axes.setGrid(true);
    axes.setLimits(xmin, xmax, ymin, ymax);
    axes.setTitle("Damper Curve Comparison", plotLabelStyle());
    setUnitLabels(axes, units);
}

TurnWindow leftTurnWindowOf(const SharedState& s) {
    return {leftTurnWindow, *s.plothandle_lht, *s.balance_lht, *s.ID_lht};
}

TurnWindow rightTurnWindowOf(const SharedState& s) {
    return {rightTurnWindow, *s.plothandle_rht, *s.balance_rht, *s.ID_rht};
}

void resetTurnWindow(ActionContext& context, const TurnWindow& turn, const TypedLimits& limits) {
    context.figures.makeCurrent(turn.number).setBackground(platform::panelColour);
    clearfunction(turn.force, limits.xmin, limits.xmax, limits.ymin, limits.ymax,
                  unitSystemInForce(context.controls));
    turn.legend.setAxesVisible(false);
    turn.legend.empty();
    turn.balance.empty();
}

HeldCurves heldCurvesChecked(const platform::Controls& controls) {
    return {controls.value(tags::holdimport) == 1, controls.value(tags::holdroehrig) == 1};
}

void heldCurveRedraw(ActionContext& context, HeldCurves held) {
    if (!held.holdimport && !held.holdroehrig) {
        return;
    }
    SharedState& s = context.state;
    const TypedLimits limits{s.xmin.get(), s.xmax.get(), s.ymin.get(), s.ymax.get()};
    platform::Figure& window = context.figures.makeCurrent(comparisonWindow);
    platform::Axes& axes = *s.plothandle;
    if (held.holdimport) {
        drawImport(axes, s.import);
        finishOverlay(window, axes, limits);
    }
    // Before any Roehrig file has been read there is nothing to keep on the plot.
    if (held.holdroehrig && !s.Cvel.empty()) {
        drawPair(axes, s.Cvel, s.Cforce, s.Rvel, s.Rforce, roehrigLine, dynamometerName);
        finishOverlay(window, axes, limits);
    }
}

}  // namespace kav
