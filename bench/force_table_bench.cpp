// The force table of 14 stored curves brought up to date as after an action: the forces at the
// five comparison velocities computed from the records, every row filled in anew (the window
// is emptied untimed before each round) and the window painted. Offscreen, in a sample working
// folder.
//
//   build/force_table_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <QApplication>

#include "program_bench.h"
#include "sample_folder.h"
#include "windows/force_table_window.h"

namespace {

using kav::bench::Program;

void tableOf14Curves(benchmark::State& bench, Program& p) {
    for (auto _ : bench) {
        bench.PauseTiming();
        if (const kav::platform::Figure* open = p.figures.named(kav::forceTableTitle)) {
            kav::forceTableViewOf(*open).setTable({});
        }
        QApplication::processEvents();  // what the last round queued, untimed
        bench.ResumeTiming();

        p.processor.windowCommand("forcetable");
        p.figures.named(kav::forceTableTitle)->repaint();
    }
    bench.counters["curves"] = double(p.state.counter - 1);
}

}  // namespace

int main(int argc, char** argv) {
    return kav::bench::runWindowBenchmarks(argc, argv, "force_table_bench", [] {
        const kav::bench::SampleFolder folder("kavplm-force-table-bench");
        Program p(folder.path());
        for (int i = 0; i < 14; ++i) {
            p.press("view");
        }
        benchmark::RegisterBenchmark("ForceTable/14StoredCurves", [&p](benchmark::State& s) {
            tableOf14Curves(s, p);
        })->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    });
}
