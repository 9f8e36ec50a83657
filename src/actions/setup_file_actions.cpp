// "save" and "load": the twelve set-up controls of the main window written to and read back
// from a damper set-up file. Neither computes nor draws a curve.

#include <cmath>

#include "actions/actions.h"
#include "actions/damper_controls.h"
#include "actions/file_dialog.h"
#include "core/formats/setup_file.h"

namespace kav::actions {

namespace {

const std::string setupPattern = "*.mat";

// The earlier `cbleedvalue` and `mrstr` that a file lacking them falls back on.
SetupFallback fallback(const SharedState& s) {
    SetupFallback f;
    if (!s.cbleedvalue.empty()) {
        f.cbleedvalue = int(std::lround(*s.cbleedvalue));
    }
    f.mrstr = s.mrstr.optional();
    return f;
}

}  // namespace

void save(ActionContext& context) {
    const std::optional<std::filesystem::path> file =
        chooseFile(context, FileDialog::Save, platform::FileKind::Setup, "Save As...", setupPattern,
                   FileName::WithMatExtension);
    if (!file) {
        return;
    }
    context.figures.makeCurrent(mainWindow);
    const DamperSetup values = readDamperControls(context.controls);
    context.state.cbleedvalue.set(double(values.lsc.position));
    context.state.mrstr.set(values.motionRatio);
    writeSetupFile(*file, values);
    platform::rememberRecent(platform::RecentKind::Setup, *file);
}

void load(ActionContext& context) {
    const std::optional<std::filesystem::path> file =
        chooseFile(context, FileDialog::Open, platform::FileKind::Setup, "Select a Damper File...",
                   setupPattern);
    if (file) {
        loadSetupFile(context, *file);
    }
}

void loadSetupFile(ActionContext& context, const std::filesystem::path& file) {
    SharedState& s = context.state;
    // Every variable is read and checked before the first control changes.
    LoadedSetup loaded = readSetupFile(file, popupItemCounts(context.controls), fallback(s));
    s.cbleedvalue.set(double(loaded.setup.lsc.position));
    s.mrstr.set(loaded.setup.motionRatio);
    if (loaded.shockData) {
        s.ShockData = std::move(*loaded.shockData);
    }
    setDamperControls(context.controls, loaded.setup);
    platform::rememberRecent(platform::RecentKind::Setup, file);
}

}  // namespace kav::actions
