// "save" and "load": the twelve set-up controls of the main window written to and read back
// from a damper set-up file. Neither computes nor draws a curve.

#include <cmath>

#include "actions/actions.h"
#include "actions/file_dialog.h"
#include "core/formats/setup_file.h"

namespace kav::actions {

namespace {

const std::string setupPattern = "*.mat";

SetupFileValues readControls(const platform::Controls& c) {
    SetupFileValues v;
    v.cbleedvalue = c.position("LSC");
    v.chighvalue = c.position("HSC");
    v.cvalvevalue = c.position("CompressionValve");
    v.cspringvalue = c.position("CompressionSpring");
    v.rbleedvalue = c.position("LSR");
    v.rhighvalue = c.position("HSR");
    v.rvalvevalue = c.position("ReboundValve");
    v.rspringvalue = c.position("ReboundSpring");
    v.mrstr = c.text("motionratio");
    v.internalstr = c.text("internalshaft");
    v.externalstr = c.text("externalshaft");
    v.pistonstr = c.text("piston");
    return v;
}

PopupItemCounts itemCounts(const platform::Controls& c) {
    const auto n = [&](const char* tag) { return std::size_t(c.itemCount(tag)); };
    return {n("CompressionValve"), n("CompressionSpring"), n("LSC"), n("HSC"),
            n("ReboundValve"),     n("ReboundSpring"),     n("LSR"), n("HSR")};
}

// The earlier `cbleedvalue` and `mrstr` that a file lacking them falls back on.
SetupFallback fallback(const SharedState& s) {
    SetupFallback f;
    if (!s.cbleedvalue.empty()) {
        f.cbleedvalue = int(std::lround(*s.cbleedvalue));
    }
    f.mrstr = s.mrstr.optional();
    return f;
}

void setControls(platform::Controls& c, const LoadedSetup& setup) {
    c.setPosition("LSC", *setup.cbleedvalue);
    c.setPosition("HSC", setup.chighvalue);
    c.setPosition("CompressionValve", setup.cvalvevalue);
    c.setPosition("CompressionSpring", setup.cspringvalue);
    c.setPosition("LSR", setup.rbleedvalue);
    c.setPosition("HSR", setup.rhighvalue);
    c.setPosition("ReboundValve", setup.rvalvevalue);
    c.setPosition("ReboundSpring", setup.rspringvalue);
    c.setText("motionratio", *setup.mrstr);
    c.setText("internalshaft", setup.internalstr);
    c.setText("externalshaft", setup.externalstr);
    c.setText("piston", setup.pistonstr);
}

}  // namespace

void save(ActionContext& context) {
    const std::optional<std::filesystem::path> file = chooseFile(
        context, FileDialog::Save, "Save As...", setupPattern, FileName::WithMatExtension);
    if (!file) {
        return;
    }
    context.figures.makeCurrent(mainWindow);
    const SetupFileValues values = readControls(context.controls);
    context.state.cbleedvalue.set(double(values.cbleedvalue));
    context.state.mrstr.set(values.mrstr);
    writeSetupFile(*file, values);
}

void load(ActionContext& context) {
    const std::optional<std::filesystem::path> file =
        chooseFile(context, FileDialog::Open, "Select a Damper File...", setupPattern);
    if (!file) {
        return;
    }
    SharedState& s = context.state;
    // Every variable is read and checked before the first control changes.
    LoadedSetup setup = readSetupFile(*file, itemCounts(context.controls), fallback(s));
    s.cbleedvalue.set(double(*setup.cbleedvalue));
    s.mrstr.set(*setup.mrstr);
    if (setup.shockData) {
        s.ShockData = std::move(*setup.shockData);
    }
    setControls(context.controls, setup);
}

}  // namespace kav::actions
