// The time from the start of start-up until the four windows stand on the screen: the valving
// matrix read, the main window, the curve comparison window and the two turn windows built
// from their layout files with their logos, and the first paint of all four. Offscreen, in a
// sample working folder written first.
//
//   build/startup_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <QApplication>
#include <optional>

#include "app/startup.h"
#include "program_bench.h"
#include "sample_folder.h"

namespace {

using kav::bench::SampleFolder;

void buildFourWindows(benchmark::State& bench, const SampleFolder& folder) {
    for (auto _ : bench) {
        kav::SharedState state;
        std::optional<kav::platform::Figures> figures(std::in_place);
        kav::startUp(state, *figures, folder.path(), [](const std::string&) {});
        QApplication::processEvents();  // the first paint
        bench.PauseTiming();
        figures.reset();  // the windows closed again, untimed
        QApplication::processEvents();
        bench.ResumeTiming();
    }
}

}  // namespace

int main(int argc, char** argv) {
    return kav::bench::runWindowBenchmarks(argc, argv, "startup_bench", [] {
        const SampleFolder folder("kavplm-startup-bench");
        benchmark::RegisterBenchmark("StartUp/FourWindows", [&folder](benchmark::State& s) {
            buildFourWindows(s, folder);
        })->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    });
}
