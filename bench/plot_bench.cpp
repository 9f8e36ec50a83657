// The time of one press of Plot with 13 curves already on the plot: the fourteenth curve
// computed, stored and every curve redrawn with its legend entry, the comparison plot and the
// legend panel drawn to their pixel buffers. Offscreen, in a sample working folder.
//
//   build/plot_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <QApplication>
#include <stdexcept>

#include "platform/axes.h"
#include "program_bench.h"
#include "sample_folder.h"

namespace {

using kav::bench::Program;

void plotWith13Stored(benchmark::State& bench, Program& p) {
    for (auto _ : bench) {
        bench.PauseTiming();
        p.state.counter = 14;
        p.state.counter2 = 14;
        QApplication::processEvents();  // the replots queued by the last round, untimed
        bench.ResumeTiming();

        p.press("view");
        p.state.plothandle->redrawNow();
        p.state.IDhandle->redrawNow();
    }
    bench.counters["curves_drawn"] = double(p.state.counter - 1);
}

}  // namespace

int main(int argc, char** argv) {
    return kav::bench::runWindowBenchmarks(argc, argv, "plot_bench", [] {
        const kav::bench::SampleFolder folder("kavplm-plot-bench");
        Program p(folder.path());
        for (int i = 0; i < 13; ++i) {
            p.press("view");
        }
        benchmark::RegisterBenchmark("Plot/13StoredCurves", [&p](benchmark::State& s) {
            plotWith13Stored(s, p);
        })->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    });
}
