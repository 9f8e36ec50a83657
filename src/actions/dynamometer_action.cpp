// "roehrig": the measured compression and rebound curves of a Roehrig dynamometer export,
// drawn for comparison with the computed curves.

#include "core/formats/dynamometer_file.h"
#include "actions/file_dialog.h"
#include "actions/actions.h"
#include "actions/curve_plotting.h"

namespace kav {

void roehrig(ActionContext& context) {
    const std::optional<std::filesystem::path> file =
        chooseFile(context, FileDialog::Open, "Select a Damper File...", "*.txt");
    if (!file) {
        return;
    }
    SharedState& s = context.state;
    // The file is read in the unit system selected now: mm/s are turned into m/s in SI.
    DynamometerCurves curves = readDynamometerFile(*file, s.siunits.get() != 0);
    typedLimits(context.controls);
    s.Cvel = std::move(curves.Cvel);
    s.Cforce = std::move(curves.Cforce);
    s.Rvel = std::move(curves.Rvel);
    s.Rforce = std::move(curves.Rforce);
    // Drawn now whatever "holdroehrig" says; the box only decides about later redraws.
    heldCurveRedraw(context, false, true);
    context.figures.makeCurrent(mainWindow);
}

}  // namespace kav
