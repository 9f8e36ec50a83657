// The adjuster scans "lscscan", "hscscan", "lsrscan" and "hsrscan": the last plotted damper
// with one adjuster moved to ten neighbouring positions, drawn in light grey over the stored
// curves of the comparison plot. They store nothing.

#include "actions/actions.h"
#include "actions/main_window_last.h"
#include "actions/units_in_force.h"
#include "core/analysis/adjuster_scan.h"
#include "core/error.h"
#include "core/text/line_names.h"
#include "platform/axes.h"

namespace kav::actions {

namespace {

const platform::LineSpec scanLine{{0.7, 0.7, 0.7}, platform::LineStyle::Solid};

BranchSetup storedSetup(const SharedState& s, ScanBranch branch) {
    if (branch == ScanBranch::Compression) {
        return {*s.CompressionValve, *s.CompressionSpring, *s.LSC, *s.HSC};
    }
    return {*s.ReboundValve, *s.ReboundSpring, *s.LSR, *s.HSR};
}

// The curve of the last Plot goes to the wheel with its own ratios, in the units in force now
// (the stored curves are redrawn in those units after a switch).
ScanDrawing lastPlotDrawing(const ActionContext& context, ScanBranch branch) {
    const ScanRatios& r = *context.state.lastplotratios;
    return {branch == ScanBranch::Compression ? r.compscale : r.rebscale, r.gasforce, r.motionratio,
            UnitFactors::of(unitSystemInForce(context.controls))};
}

void scanAdjuster(ActionContext& context, ScanKind kind) {
    const SharedState& s = context.state;
    if (s.counter <= 1) {
        throw Error("There is no plotted curve to scan: press Plot first, then " +
                    adjusterName(kind) + ".");
    }
    // Everything the scan needs is read, and its fixed part computed, before anything is
    // drawn.
    AdjusterScan scan(s.matrix, *s.bleedData, kind, storedSetup(s, kind.branch),
                      lastPlotDrawing(context, kind.branch));
    MainWindowLast mainLast(context.figures);
    platform::Figure& window = context.figures.makeCurrent(comparisonWindow);
    platform::Axes& axes = *s.plothandle;
    for (int j = 1; j <= kScanSteps; ++j) {
        const ScanLine& line = scan.step(j);
        // The data index of an adjuster is its click + 1.
        const std::string name = scanLineName(adjusterName(kind), line.position - 1);
        axes.plot(line.velocity, line.force, scanLine, QString::fromStdString(name));
        axes.hold(true);
        window.setZoom(true);
    }
}

}  // namespace

void lscscan(ActionContext& context) {
    scanAdjuster(context, {ScanBranch::Compression, ScanSpeed::LowSpeed});
}

void hscscan(ActionContext& context) {
    scanAdjuster(context, {ScanBranch::Compression, ScanSpeed::HighSpeed});
}

void lsrscan(ActionContext& context) {
    scanAdjuster(context, {ScanBranch::Rebound, ScanSpeed::LowSpeed});
}

void hsrscan(ActionContext& context) {
    scanAdjuster(context, {ScanBranch::Rebound, ScanSpeed::HighSpeed});
}

}  // namespace kav::actions
