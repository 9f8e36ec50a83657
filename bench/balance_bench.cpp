// The time of one press of Balance with four curves stored: both turn windows prepared, the
// balance computed and drawn, and the six axes of the two windows drawn to their pixel
// buffers. Offscreen in a sample working folder, US units, four Plots of the default set-up.
//
//   build/balance_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include "platform/axes.h"
#include "program_bench.h"
#include "sample_folder.h"

namespace {

using kav::bench::Program;

void pressBalance(benchmark::State& bench, Program& p) {
    const kav::SharedState& s = p.state;
    for (auto _ : bench) {
        p.press("balance");
        for (kav::platform::Axes* axes :
             {&s.plothandle_lht.get(), &s.balance_lht.get(), &s.ID_lht.get(),
              &s.plothandle_rht.get(), &s.balance_rht.get(), &s.ID_rht.get()}) {
            axes->redrawNow();
        }
    }
    bench.counters["balance_points"] = double(s.balance_lht->lines().front().x.size());
}

}  // namespace

int main(int argc, char** argv) {
    return kav::bench::runWindowBenchmarks(argc, argv, "balance_bench", [] {
        const kav::bench::SampleFolder folder("kavplm-balance-bench");
        Program p(folder.path());
        for (int i = 0; i < 4; ++i) {
            p.press("view");
        }
        benchmark::RegisterBenchmark("Balance/FourCurves", [&p](benchmark::State& s) {
            pressBalance(s, p);
        })->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    });
}
