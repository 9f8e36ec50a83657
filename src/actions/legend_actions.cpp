// The curve commands of window 2's legend: show or hide, rename, note, remove and highlight a
// stored curve.

#include <optional>
#include <string>
#include <utility>

#include "actions/curve_commands.h"
#include "actions/curve_plotting.h"
#include "actions/processor.h"
#include "core/error.h"
#include "platform/axes.h"

namespace kav {

namespace {

// The marks of a curve that the legend lists now: plotted (below the counter) and not
// removed. Throws otherwise, as a legend drawn before a Clear may still be clicked.
CurveMarks& listedMarks(SharedState& s, int curve) {
    const std::string name = "Curve " + std::to_string(curve);
    // Checked before curve - 1 is used as an index. With counter 4 and at least three stored
    // curves, 1 to 3 pass and 4 throws.
    if (curve < 1 || curve >= s.counter || curve > int(s.plotdata.size())) {
        throw Error(name + " is not plotted: " + std::to_string(s.counter - 1) +
                    " curves are plotted.");
    }
    // The marks can be fewer than the stored curves, so the list grows on demand with default
    // marks. Growing may move the elements, which is why the reference is taken only afterwards.
    if (std::size_t(curve) > s.curveMarks.size()) {
        s.curveMarks.resize(std::size_t(curve));
    }
    CurveMarks& marks = s.curveMarks[std::size_t(curve - 1)];
    if (marks.removed) {
        throw Error(name + " has been removed; Clear empties its place.");
    }
    return marks;
}

// Leading and trailing spaces and line breaks are no part of a name or a note.
std::string trimmed(const std::string& text) {
    const char* const blank = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blank);
    // Text of blanks alone gives an empty string; without this return, substr would throw on npos.
    if (first == std::string::npos) {
        return {};
    }
    // For "  soft \n" the first kept character is at 2 and the last at 5, so 5 - 2 + 1 = 4
    // characters remain.
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

// Window 2 again with the marks as they are now, as Rescale redraws it.
void redrawComparison(ActionContext& context) {
    // Commands change their marks before calling this, and the main window is made current once
    // both redraws are done.
    redrawStoredCurves(context);
    heldCurveRedraw(context, heldCurvesChecked(context.controls));
    context.figures.makeCurrent(mainWindow);
}

}  // namespace

namespace curveCommands {

void showHide(ActionContext& context, int curve) {
    CurveMarks& marks = listedMarks(context.state, curve);
    // Hiding leaves the highlight as it is, unlike remove, so a highlighted curve is still the
    // highlighted one when shown again.
    marks.hidden = !marks.hidden;
    redrawComparison(context);
}

void rename(ActionContext& context, int curve) {
    CurveMarks& marks = listedMarks(context.state, curve);
    const std::optional<std::string> name = context.ui.askText(
        "Rename Curve " + std::to_string(curve),
        "Name shown in the legend and the force table (empty: the label lines):", marks.userName,
        false);
    // No value means the dialog was cancelled and the old name stays. An empty text is an answer:
    // it clears the name, and the label lines are shown again.
    if (!name) {
        return;
    }
    marks.userName = trimmed(*name);
    redrawComparison(context);
}

void note(ActionContext& context, int curve) {
    CurveMarks& marks = listedMarks(context.state, curve);
    const std::optional<std::string> text = context.ui.askText(
        "Note on Curve " + std::to_string(curve),
        "Note shown when the pointer rests on the curve's legend entry:", marks.note, true);
    // As in rename, cancelling keeps the note while an empty answer clears it.
    if (!text) {
        return;
    }
    marks.note = trimmed(*text);
    redrawComparison(context);
}

void remove(ActionContext& context, int curve) {
    SharedState& s = context.state;
    // The curve is only flagged, not erased from plotdata, so the other curves keep their numbers
    // and places.
    listedMarks(s, curve).removed = true;
    // A removed curve is refused by listedMarks, so its highlight could no longer be switched off
    // through highlight.
    if (s.highlighted == curve) {
        s.highlighted.reset();
    }
    redrawComparison(context);
}

void highlight(ActionContext& context, int curve) {
    SharedState& s = context.state;
    // Called for its checks alone: it throws for a curve that is not listed before the highlight
    // is touched.
    listedMarks(s, curve);
    // One number holds the highlight, so at most one curve has it. With 2 highlighted, choosing 3
    // moves it to 3, and choosing 3 again clears it.
    if (s.highlighted == curve) {
        s.highlighted.reset();
    } else {
        s.highlighted = curve;
    }
    redrawComparison(context);
}

}  // namespace curveCommands

std::vector<platform::LegendMenuEntry> legendMenu(const ActionContext& context, int curve) {
    const SharedState& s = context.state;
    // A curve without marks gets an empty menu instead of an error, and since the context is const
    // here, the list is not grown as listedMarks does.
    if (curve < 1 || std::size_t(curve) > s.curveMarks.size()) {
        return {};
    }
    const CurveMarks& marks = s.curveMarks[std::size_t(curve - 1)];
    Processor& processor = context.processor;
    auto run = [&processor, curve](const char* command) {
        // The entries run after this function has returned, so each owns its command name and
        // curve number; the processor is held by reference and must outlive them.
        return [&processor, curve, name = std::string(command)] {
            processor.curveCommand(name, curve);
        };
    };
    return {{marks.hidden ? "Show" : "Hide", run(curveCommandNames::showHide)},
            {"Rename...", run(curveCommandNames::rename)},
            {"Note...", run(curveCommandNames::note)},
            {"Remove", run(curveCommandNames::remove)},
            {"Highlight", run(curveCommandNames::highlight), s.highlighted == curve}};
}

void giveLegendEntries(ActionContext& context, std::vector<platform::LegendEntry> entries) {
    Processor& processor = context.processor;
    // The menu is built when asked for, from the processor's context at that moment, so Show or
    // Hide and the highlight tick follow the current marks rather than those at drawing time.
    platform::setLegendEntries(
        *context.state.IDhandle, context.ui, std::move(entries),
        {[&processor](int curve) { processor.curveCommand(curveCommandNames::showHide, curve); },
         [&processor](int curve) { return legendMenu(processor.context(), curve); }});
}

}  // namespace kav
