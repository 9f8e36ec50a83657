// The time one adjuster scan takes, as the user waits for it: the LSC scan of the default
// set-up (ten distinct curves, click 30: positions 30 ... 26 and 37 ... 41) drawn into the
// comparison plot and the plot redrawn. Offscreen in a sample working folder after one Plot;
// before each scan the plot is reset to the stored curve (untimed).
//
//   build/scan_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <QApplication>

#include "platform/axes.h"
#include "program_bench.h"
#include "sample_folder.h"

namespace {

using kav::bench::Program;

void scanLowSpeedCompression(benchmark::State& state, Program& p) {
    kav::platform::Axes& plot = *p.state.plothandle;
    for (auto _ : state) {
        state.PauseTiming();
        p.press("rescale");  // the stored curve only
        plot.redrawNow();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        p.press("lscscan");
        plot.redrawNow();
    }
    state.counters["lines"] = static_cast<double>(plot.lines().size());
}

}  // namespace

int main(int argc, char** argv) {
    return kav::bench::runWindowBenchmarks(argc, argv, "scan_bench", [] {
        const kav::bench::SampleFolder folder("kavplm-scan-bench");
        Program p(folder.path());
        p.press("view");
        benchmark::RegisterBenchmark("AdjusterScan/LSC/TenCurvesRedrawn", [&p](
                                                                              benchmark::State& s) {
            scanLowSpeedCompression(s, p);
        })->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    });
}
