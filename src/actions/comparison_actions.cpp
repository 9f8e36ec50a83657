// Comparison files from the windows: "Save Comparison..." and "Open Comparison...", and the
// comparison taken from and put back into the shared state and the main window.

#include "actions/comparison_actions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "actions/curve_plotting.h"
#include "actions/file_dialog.h"
#include "actions/main_window_last.h"
#include "actions/processor.h"
#include "actions/units_in_force.h"
#include "actions/window_commands.h"
#include "core/display/curve_colours.h"
#include "core/error.h"
#include "core/formats/valving_files.h"
#include "core/message_text.h"
#include "platform/axes.h"
#include "platform/file_places.h"
#include "windows/main_window_tags.h"

namespace kav {

namespace {

const char* const comparisonPattern = "*.json";

template <class T>
std::optional<T> valueOf(const Shared<T>& shared) {
    return shared.optional();
}

// An empty `value` resets the shared one, so that nothing of the damper plotted before the
// comparison was opened stays mixed with the one put back.
template <class T>
void putBack(Shared<T>& shared, const std::optional<T>& value) {
    if (value) {
        shared.set(*value);
    } else {
        shared.reset();
    }
}

// The counterpart of putLastPlotBack: a field added to one must be added to the other, or it is
// lost between saving and opening. Values that were not set stay empty here, so that "not plotted
// yet" survives the round trip. Most fields are copied as they are; `cbleedvalue` and
// `lastplotratios` change type on the way.
LastPlot lastPlotOf(const SharedState& s) {
    LastPlot p;
    p.CompressionValve = valueOf(s.CompressionValve);
    p.CompressionSpring = valueOf(s.CompressionSpring);
    p.ReboundValve = valueOf(s.ReboundValve);
    p.ReboundSpring = valueOf(s.ReboundSpring);
    p.LSC = valueOf(s.LSC);
    p.HSC = valueOf(s.HSC);
    p.LSR = valueOf(s.LSR);
    p.HSR = valueOf(s.HSR);
    p.cvalve = valueOf(s.cvalve);
    p.rvalve = valueOf(s.rvalve);
    p.cbleed = valueOf(s.cbleed);
    p.chigh = valueOf(s.chigh);
    p.rbleed = valueOf(s.rbleed);
    p.rhigh = valueOf(s.rhigh);
    // The position of the popup "LSC", a whole number kept as a double.
    if (const std::optional<double>& position = s.cbleedvalue.optional()) {
        p.cbleedvalue = int(*position);
    }
    p.mrstr = valueOf(s.mrstr);
    p.sitous_vel = valueOf(s.sitous_vel);
    p.sitous_force = valueOf(s.sitous_force);
    if (const std::optional<ScanRatios>& r = s.lastplotratios.optional()) {
        p.lastplotratios = PlotRatios{r->compscale, r->rebscale, r->gasforce, r->motionratio};
    }
    p.curveID1 = valueOf(s.curveID1);
    p.curveID2 = valueOf(s.curveID2);
    return p;
}

void putLastPlotBack(SharedState& s, const LastPlot& p) {
    putBack(s.CompressionValve, p.CompressionValve);
    putBack(s.CompressionSpring, p.CompressionSpring);
    putBack(s.ReboundValve, p.ReboundValve);
    putBack(s.ReboundSpring, p.ReboundSpring);
    putBack(s.LSC, p.LSC);
    putBack(s.HSC, p.HSC);
    putBack(s.LSR, p.LSR);
    putBack(s.HSR, p.HSR);
    putBack(s.cvalve, p.cvalve);
    putBack(s.rvalve, p.rvalve);
    putBack(s.cbleed, p.cbleed);
    putBack(s.chigh, p.chigh);
    putBack(s.rbleed, p.rbleed);
    putBack(s.rhigh, p.rhigh);
    // Back from the whole number of the file to the double the shared state keeps: position 3
    // becomes 3.0.
    if (p.cbleedvalue) {
        s.cbleedvalue.set(double(*p.cbleedvalue));
    } else {
        s.cbleedvalue.reset();
    }
    putBack(s.mrstr, p.mrstr);
    putBack(s.sitous_vel, p.sitous_vel);
    putBack(s.sitous_force, p.sitous_force);
    if (const std::optional<PlotRatios>& r = p.lastplotratios) {
        s.lastplotratios.set(ScanRatios{r->compscale, r->rebscale, r->gasforce, r->motionratio});
    } else {
        s.lastplotratios.reset();
    }
    putBack(s.curveID1, p.curveID1);
    putBack(s.curveID2, p.curveID2);
}

// Both buttons are set, as a pair, so that the one not in force is switched off as well.
void setUnitButtons(platform::Controls& controls, UnitSystem system) {
    controls.setValue(tags::SIUnits, system == UnitSystem::SI ? 1 : 0);
    controls.setValue(tags::USUnits, system == UnitSystem::US ? 1 : 0);
}

// The limits as the preamble of an action reads them, for the redraw that follows.
void readLimitsIntoState(SharedState& s, const platform::Controls& controls) {
    s.xmin.set(parseNumber(controls.text(tags::xmin)));
    s.xmax.set(parseNumber(controls.text(tags::xmax)));
    s.ymin.set(parseNumber(controls.text(tags::ymin)));
    s.ymax.set(parseNumber(controls.text(tags::ymax)));
}

// A comparison file's name: ".json" is added to a name typed without an extension.
std::filesystem::path withJsonExtension(std::filesystem::path file) {
    // Any extension already there is kept, and what follows the last dot counts as one: "monza"
    // becomes "monza.json", but "monza.v2" stays as it is.
    if (!file.has_extension()) {
        file += ".json";
    }
    return file;
}

}  // namespace

Comparison currentComparison(ActionContext& context) {
    const SharedState& s = context.state;
    Comparison c;
    // `counter` is the number the next curve will get, so counter - 1 curves are shown. Records
    // beyond that are left out, and a counter ahead of the records is cut to what exists: counter
    // 2 with five records takes one curve, counter 6 with three records takes three, counter 0
    // takes none.
    const std::size_t shown = std::min(std::size_t(std::max(s.counter - 1, 0)), s.plotdata.size());
    c.curves.reserve(shown);
    for (std::size_t k = 0; k < shown; ++k) {
        StoredCurve curve;
        curve.record = s.plotdata[k];
        // The colour follows from the curve's place in the list. It goes along for readers of the
        // Comparison; applyComparison does not read it back.
        curve.colour = linjetyp[k];
        // The marks may be fewer than the curves; a curve without marks keeps the defaults of
        // StoredCurve.
        if (k < s.curveMarks.size()) {
            const CurveMarks& marks = s.curveMarks[k];
            curve.setup = marks.setup;
            curve.userName = marks.userName;
            curve.note = marks.note;
            curve.hidden = marks.hidden;
            curve.removed = marks.removed;
        }
        c.curves.push_back(std::move(curve));
    }
    // Counted from the curves really copied and not taken from the shared state, so that
    // applyComparison's check of counter against curves holds for what is built here.
    c.counter = int(shown) + 1;
    c.counter2 = std::max(s.counter2, 1);
    c.units = unitSystemInForce(context.controls);
    c.limits = {context.controls.text(tags::xmin), context.controls.text(tags::xmax),
                context.controls.text(tags::ymin), context.controls.text(tags::ymax)};
    c.lastPlot = lastPlotOf(s);
    c.import = s.import;
    const HeldCurves held = heldCurvesChecked(context.controls);
    c.holdimport = held.holdimport;
    c.holdroehrig = held.holdroehrig;
    c.Cvel = s.Cvel;
    c.Cforce = s.Cforce;
    c.Rvel = s.Rvel;
    c.Rforce = s.Rforce;
    c.shockData = s.ShockData;
    // The car goes in as the path of its file, not as its values: changes typed but not saved are
    // not part of the comparison, and a new car without a file is left out.
    if (s.car && !s.carFile.empty()) {
        c.carFile = s.carFile;
    }
    return c;
}

// Works in two halves. Down to the bleed data, all that may be refused or has to be read from disk
// is done into local variables; after that the shared state, then the controls, then the windows
// are changed. A new step that can fail on bad input belongs in the first half, or a failure
// leaves the old and the new comparison mixed.
void applyComparison(ActionContext& context, const Comparison& comparison) {
    // A counter of 5 with three curves is refused (4 > 3). A counter below the number of curves
    // passes: the curves beyond it are stored but not counted.
    if (comparison.counter - 1 > int(comparison.curves.size())) {
        throw Error("The comparison counts " + std::to_string(comparison.counter - 1) +
                    " curves but holds " + std::to_string(comparison.curves.size()) + ".");
    }
    // The car is read before anything changes; a car that cannot be read does not keep the
    // curves from coming back.
    std::optional<CarFile> car;
    // Stays empty when the car was read or none was named; otherwise it holds the reason for the
    // warning at the end.
    std::string carProblem;
    if (comparison.carFile) {
        try {
            car = readCarFile(*comparison.carFile);
        } catch (const Error& e) {
            carProblem = e.what();
        }
    }

    // The scans vary the damper of the last Plot with the bleed data that Plot read; in a run
    // that has not plotted yet (a restore at start) it is read here.
    std::optional<BleedData> bleedData;
    // `LSC` is set when the comparison holds a plotted damper; without one there is nothing for
    // the scans to vary. Bleed data already in the state are kept.
    if (comparison.lastPlot.LSC && context.state.bleedData.empty()) {
        bleedData = loadBleedData(context.state.path / BleedData::fileName);
    }

    SharedState& s = context.state;
    MainWindowLast mainLast(context.figures);
    if (bleedData) {
        s.bleedData.set(std::move(*bleedData));
    }
    // Both lists are emptied and refilled together, one entry each per curve, because the marks
    // belong to a curve by index alone.
    s.plotdata.clear();
    s.curveMarks.clear();
    for (const StoredCurve& curve : comparison.curves) {
        s.plotdata.push_back(curve.record);
        s.curveMarks.push_back(
            CurveMarks{curve.setup, curve.userName, curve.note, curve.hidden, curve.removed});
    }
    // A highlight belonged to the curves just replaced.
    s.highlighted.reset();
    s.counter = comparison.counter;
    s.counter2 = comparison.counter2;
    putLastPlotBack(s, comparison.lastPlot);
    s.import = comparison.import;
    s.Cvel = comparison.Cvel;
    s.Cforce = comparison.Cforce;
    s.Rvel = comparison.Rvel;
    s.Rforce = comparison.Rforce;
    s.ShockData = comparison.shockData;
    // The car and its path change together. If the comparison names no car, or its file could not
    // be read, both stay as they were.
    if (car) {
        s.car = std::move(*car);
        s.carFile = *comparison.carFile;
    }

    platform::Controls& controls = context.controls;
    // The limits were saved as text in the comparison's own units, so they go back unconverted,
    // together with the unit buttons that give them their meaning.
    controls.setText(tags::xmin, comparison.limits.xmin);
    controls.setText(tags::xmax, comparison.limits.xmax);
    controls.setText(tags::ymin, comparison.limits.ymin);
    controls.setText(tags::ymax, comparison.limits.ymax);
    setUnitButtons(controls, comparison.units);
    controls.setValue(tags::holdimport, comparison.holdimport ? 1 : 0);
    controls.setValue(tags::holdroehrig, comparison.holdroehrig ? 1 : 0);
    // The shared copies of the units and limits are taken once the controls hold the comparison's
    // values and before anything is drawn; read earlier, they would be those of the comparison
    // replaced.
    readUnitButtons(s, controls);
    readLimitsIntoState(s, controls);

    // The turn windows showed the balance of the curves now replaced.
    const TypedLimits limits = typedLimits(controls);
    resetTurnWindow(context, leftTurnWindowOf(s), limits);
    resetTurnWindow(context, rightTurnWindowOf(s), limits);
    // Window 2 as Plot leaves it.
    redrawStoredCurves(context);
    heldCurveRedraw(context, heldCurvesChecked(controls));

    // Told last, when the curves have in fact been put back and drawn.
    if (!carProblem.empty()) {
        context.ui.showWarning("The curves are back, but not the car: " + carProblem +
                               " The car open before stays open.");
    }
}

// The path becomes the current comparison file and enters the recent files after applying has
// succeeded, so a refused file does neither. The followers are told last and find the new state
// complete.
void openComparisonFile(ActionContext& context, const std::filesystem::path& path) {
    const Comparison comparison = readComparisonFile(path);
    applyComparison(context, comparison);
    context.state.comparisonFile = path;
    platform::rememberRecent(platform::RecentKind::Comparison, path);
    comparisonChanged(context);
}

// applyComparison does not call this itself; code that applies a comparison directly must do so if
// the followers and the autosave are to notice.
void comparisonChanged(ActionContext& context) {
    context.processor.changedOutsideActions("the comparison changed");
}

namespace windowCommands {

void saveComparison(ActionContext& context) {
    std::optional<std::filesystem::path> file =
        chooseFile(context, FileDialog::Save, platform::FileKind::Comparison, "Save Comparison",
                   comparisonPattern);
    if (!file) {
        return;
    }
    // Taken after the dialog has closed, so a cancelled dialog costs no copy.
    const Comparison comparison = currentComparison(context);
    const std::filesystem::path written = withJsonExtension(*file);
    writeComparisonFile(written, comparison);
    // Reached when the write did not throw. The name kept is the one written, with any extension
    // added, so that it leads back to the file.
    context.state.comparisonFile = written;
    platform::rememberRecent(platform::RecentKind::Comparison, written);
}

void openComparison(ActionContext& context) {
    const std::optional<std::filesystem::path> file =
        chooseFile(context, FileDialog::Open, platform::FileKind::Comparison, "Open Comparison",
                   comparisonPattern);
    if (!file) {
        return;
    }
    openComparisonFile(context, *file);
}

}  // namespace windowCommands

}  // namespace kav
