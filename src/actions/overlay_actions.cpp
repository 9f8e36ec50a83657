// "add3rd" and "overwrite": a primary damper plus half of a third damper drawn over the stored
// curves; a stored curve replaced by the damper now set in the main window.

#include "core/export_block.h"
#include "core/third_curve.h"
#include "platform/axes.h"
#include "actions/actions.h"
#include "actions/curve_plotting.h"
#include "actions/processor.h"

namespace kav {

namespace {

const platform::LineSpec thirdCurveLine = platform::LineSpec::parse("b-.");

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

void add3rd(ActionContext& context) {
    SharedState& s = context.state;
    // The whole sum is sampled before anything is drawn.
    const ThirdCurveSum sum = add3rd(s.plotdata, s.counter, s.usunits.get() == 1);
    platform::Figure& window = context.figures.makeCurrent(comparisonWindow);
    platform::Axes& axes = *s.plothandle;
    axes.plot(sum.cmp_vel, sum.totalcforce, thirdCurveLine);
    axes.hold(true);
    axes.plot(sum.reb_vel, sum.totalrforce, thirdCurveLine);
    window.setZoom(true);
    context.figures.makeCurrent(mainWindow);
}

void overwrite(ActionContext& context) {
    SharedState& s = context.state;
    const std::size_t curveselect = chosenCurveNumber(context.controls.text("curveselect"),
                                                      std::size_t(s.counter - 1), "update");
    const bool holdimport = context.controls.value("holdimport") == 1;
    const bool holdroehrig = context.controls.value("holdroehrig") == 1;
    {
        // The Plot action stores the damper as curve `counter`; for the update that is the
        // chosen curve, and the count of stored curves stays as it was.
        CounterRestore restore(s.counter);
        s.counter = int(curveselect);
        context.processor.run("view");
    }
    plotfunctionmk2(context, s.plotdata, *s.plothandle, *s.IDhandle, s.counter, s.import,
                    s.ShockData);
    heldCurveRedraw(context, holdimport, holdroehrig);
    context.figures.makeCurrent(mainWindow);
}

}  // namespace kav
