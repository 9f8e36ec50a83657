// "view" (Plot): the damper built in the main window computed, stored as the next curve and
// drawn with the stored curves; "overwrite" (Update #): a stored curve replaced by it.

#include <string>

#include "actions/actions.h"
#include "actions/curve_plotting.h"
#include "actions/damper_controls.h"
#include "actions/processor.h"
#include "actions/units_in_force.h"
#include "core/display/curve_colours.h"
#include "core/formats/export_block.h"
#include "core/formats/valving_files.h"
#include "core/synthesis/damper_synthesis.h"
#include "platform/busy_pointer.h"
#include "windows/main_window_tags.h"
#include "windows/warning_window.h"

namespace kav::actions {

namespace {

// The set-up of the plotted curve becomes the one the adjuster scans work on.
void rememberSetup(SharedState& s, const DamperSetup& setup, const DataIndices& index) {
    s.mrstr.set(setup.motionRatio);
    s.cbleedvalue.set(double(setup.lsc.position));
    s.cbleed.set(setup.lsc.item);
    s.LSC.set(index.lsc);
    s.chigh.set(setup.hsc.item);
    s.HSC.set(index.hsc);
    s.CompressionValve.set(index.compressionValve);
    s.cvalve.set(setup.compressionValve.item);
    s.CompressionSpring.set(index.compressionSpring);
    s.rbleed.set(setup.lsr.item);
    s.LSR.set(index.lsr);
    s.rhigh.set(setup.hsr.item);
    s.HSR.set(index.hsr);
    s.ReboundValve.set(index.reboundValve);
    s.rvalve.set(setup.reboundValve.item);
    s.ReboundSpring.set(index.reboundSpring);
}

// Puts `counter` back to the value it had, however the work in between ends.
class CounterRestore {
public:
    explicit CounterRestore(int& counter) : counter_(counter), kept_(counter) {}
    ~CounterRestore() { counter_ = kept_; }
    CounterRestore(const CounterRestore&) = delete;
    CounterRestore& operator=(const CounterRestore&) = delete;

private:
    int& counter_;
    int kept_;
};

}  // namespace

void view(ActionContext& context) {
    SharedState& s = context.state;
    if (s.counter > maxCurves) {
        warningct(s.path);
        return;
    }
    platform::BusyPointer busy(&context.main());

    // Everything is read and computed before anything is kept, so that a set-up that cannot
    // be computed changes neither the stored curves nor the set-up the scans work on.
    const DamperSetup setup = readDamperControls(context.controls);
    typedLimits(context.controls);
    const DataIndices index = dataIndices(setup);
    BleedData bleedData = loadBleedData(s.path / BleedData::fileName);
    const UnitFactors units = UnitFactors::of(unitSystemInForce(context.controls));
    CurveRecord record = synthesizeCurve(s.matrix, bleedData, setup, s.counter, units);

    rememberSetup(s, setup, index);
    s.bleedData.set(std::move(bleedData));
    s.lastplotratios.set(
        ScanRatios{record.compscale, record.rebscale, record.gasforce, record.motionratio});
    s.sitous_vel.set(units.velocity);
    s.sitous_force.set(units.force);
    s.curveID1.set(record.curveID1);
    s.curveID2.set(record.curveID2);
    s.store(s.counter, std::move(record));
    // The curve keeps the set-up it was made from, for the comparison file.
    s.curveMarks[std::size_t(s.counter - 1)].setup = setup;
    s.counter += 1;
    s.counter2 += 1;

    redrawStoredCurves(context);
    heldCurveRedraw(context, heldCurvesChecked(context.controls));
    context.figures.makeCurrent(mainWindow);
}

void overwrite(ActionContext& context) {
    SharedState& s = context.state;
    const std::size_t curveselect = chosenCurveNumber(context.controls.text(tags::curveselect),
                                                      std::size_t(s.counter - 1), "update");
    const HeldCurves held = heldCurvesChecked(context.controls);
    {
        // The Plot action stores the damper as curve `counter`; for the update that is the
        // chosen curve, and the count of stored curves stays as it was.
        CounterRestore restore(s.counter);
        s.counter = int(curveselect);
        context.processor.run(actionNames::view);
    }
    redrawStoredCurves(context);
    heldCurveRedraw(context, held);
    context.figures.makeCurrent(mainWindow);
}

}  // namespace kav::actions
