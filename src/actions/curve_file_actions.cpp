// Curves through text files: "import", a measured curve read from a text table and drawn for
// comparison; "export", a stored curve sampled at 20 velocities and appended to
// data/export.txt; "roehrig", the measured compression and rebound curves of a Roehrig
// dynamometer export.

#include "actions/actions.h"
#include "actions/curve_plotting.h"
#include "actions/file_dialog.h"
#include "actions/units_in_force.h"
#include "core/file_bytes.h"
#include "core/formats/dynamometer_file.h"
#include "core/formats/export_block.h"
#include "core/formats/text_table.h"
#include "core/message_text.h"
#include "platform/busy_pointer.h"
#include "windows/main_window_tags.h"

namespace kav::actions {

namespace {

// The short wait of an export, with the busy pointer showing.
constexpr int exportWaitMilliseconds = 800;

}  // namespace

void importCurve(ActionContext& context) {
    const std::optional<std::filesystem::path> file = chooseFile(
        context, FileDialog::Open, platform::FileKind::Table, "Select an Import File...", "*.txt");
    if (!file) {
        return;
    }
    // The table and the limits it is drawn in are checked before the held table is replaced.
    const std::string text = readFileBytes(*file);
    TextTable table = readImportTable(text, shownPath(*file));
    typedLimits(context.controls);
    context.state.import = std::move(table);
    // The imported curve is drawn now whatever "holdimport" says; the box only decides
    // whether later redraws bring it back.
    heldCurveRedraw(context, {.holdimport = true});
    context.figures.makeCurrent(mainWindow);
    if (const auto warning = decimalCommaWarning(text, shownPath(*file))) {
        context.ui.showWarning(*warning);
    }
}

void exportCurve(ActionContext& context) {
    SharedState& s = context.state;
    context.figures.makeCurrent(mainWindow);
    const std::size_t index = chosenCurveNumber(context.controls.text(tags::plotindex),
                                                std::size_t(s.counter - 1), "export");
    platform::BusyPointer busy(&context.main());
    context.ui.pause(exportWaitMilliseconds);
    const bool siUnits = unitSystemInForce(context.controls) == UnitSystem::SI;
    exportCurveToFile(s.directory.get() / "export.txt", s.curve(int(index)), index, siUnits);
    context.figures.makeCurrent(mainWindow);
}

void roehrig(ActionContext& context) {
    const std::optional<std::filesystem::path> file = chooseFile(
        context, FileDialog::Open, platform::FileKind::Table, "Select a Damper File...", "*.txt");
    if (!file) {
        return;
    }
    SharedState& s = context.state;
    // The file is read in the unit system selected now: mm/s are turned into m/s in SI.
    DynamometerCurves curves =
        readDynamometerFile(*file, unitSystemInForce(context.controls) == UnitSystem::SI);
    typedLimits(context.controls);
    s.Cvel = std::move(curves.Cvel);
    s.Cforce = std::move(curves.Cforce);
    s.Rvel = std::move(curves.Rvel);
    s.Rforce = std::move(curves.Rforce);
    // Drawn now whatever "holdroehrig" says; the box only decides about later redraws.
    heldCurveRedraw(context, {.holdroehrig = true});
    context.figures.makeCurrent(mainWindow);
}

}  // namespace kav::actions
