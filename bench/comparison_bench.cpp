// Comparison files with 14 curves of the sample data (both branches, every field):
// - Snapshot: the copy of the comparison that the window takes before an autosave, the only
//   part of an autosave that blocks it;
// - Autosave: that copy turned into text and written all or nothing (temporary file, flush
//   to the disk, rename), which runs beside the window;
// - Text: the text alone, without the file;
// - Open: a comparison file read and checked, the core of Open Comparison;
// - WindowBlockedByAutosave: in the program (offscreen), what the window's thread does for an
//   autosave after an action: the comparison taken from the shared state and the main window
//   and handed to the writing thread (the write itself, waited for untimed between rounds,
//   runs beside it);
// - OpenComparison: in the program, Open Comparison of that file without its dialog: read,
//   checked, put into the shared state and the main window, window 2 redrawn.
//
//   build/comparison_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "actions/comparison_actions.h"
#include "actions/comparison_autosave.h"
#include "core/formats/autosave.h"
#include "core/formats/comparison_file.h"
#include "make-workdir/sample_comparison.h"
#include "program_bench.h"
#include "sample_folder.h"

namespace {

namespace fs = std::filesystem;

class Scratch {
public:
    Scratch()
        : path_(fs::temp_directory_path() /
                ("kavplm-comparison-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void snapshot(benchmark::State& state, const kav::Comparison& comparison) {
    for (auto _ : state) {
        kav::Comparison copy = comparison;
        benchmark::DoNotOptimize(copy);
    }
}

void autosave(benchmark::State& state, const kav::Comparison& comparison, const fs::path& folder) {
    for (auto _ : state) {
        kav::writeAutosave(folder, comparison);
    }
    state.counters["file_kB"] = double(fs::file_size(kav::autosaveFile(folder))) / 1000.0;
}

void text(benchmark::State& state, const kav::Comparison& comparison) {
    for (auto _ : state) {
        std::string t = kav::comparisonText(comparison);
        benchmark::DoNotOptimize(t);
    }
}

void open(benchmark::State& state, const fs::path& file) {
    for (auto _ : state) {
        kav::Comparison c = kav::readComparisonFile(file);
        benchmark::DoNotOptimize(c);
    }
}

void windowBlockedByAutosave(benchmark::State& state, kav::bench::Program& p,
                             const fs::path& folder) {
    kav::ComparisonAutosave autosave(folder, kav::Comparison{});
    for (auto _ : state) {
        kav::ActionContext context = p.processor.context();
        autosave.follow(context);
        state.PauseTiming();
        autosave.waitForWrites();
        state.ResumeTiming();
    }
    state.counters["curves"] = double(p.state.counter - 1);
}

void openComparison(benchmark::State& state, kav::bench::Program& p, const fs::path& file) {
    for (auto _ : state) {
        kav::ActionContext context = p.processor.context();
        kav::openComparisonFile(context, file);
    }
    state.counters["curves"] = double(p.state.counter - 1);
}

}  // namespace

int main(int argc, char** argv) {
    return kav::bench::runWindowBenchmarks(argc, argv, "comparison_bench", [] {
        const Scratch scratch;
        const kav::Comparison comparison = kav::sample::afternoonComparison(kav::UnitSystem::US);
        const fs::path file = scratch.path() / "afternoon.json";
        kav::writeComparisonFile(file, comparison);
        benchmark::RegisterBenchmark("Snapshot/14Curves", [&](benchmark::State& state) {
            snapshot(state, comparison);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Autosave/14Curves", [&](benchmark::State& state) {
            autosave(state, comparison, scratch.path());
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Text/14Curves", [&](benchmark::State& state) {
            text(state, comparison);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Open/14Curves", [&](benchmark::State& state) {
            open(state, file);
        })->Unit(benchmark::kMillisecond);

        // The same afternoon in the program: its curves put into the shared state.
        const kav::bench::SampleFolder sample("kavplm-comparison-bench");
        kav::bench::Program p(sample.path());
        // The sample names a car file of the engineer's machine; here the curves come alone.
        kav::Comparison withoutCar = comparison;
        withoutCar.carFile.reset();
        const fs::path programFile = scratch.path() / "afternoon-without-car.json";
        kav::writeComparisonFile(programFile, withoutCar);
        {
            kav::ActionContext context = p.processor.context();
            kav::openComparisonFile(context, programFile);
        }
        const fs::path stateFolder = scratch.path() / "state";
        fs::create_directories(stateFolder);
        benchmark::RegisterBenchmark(
            "WindowBlockedByAutosave/14Curves",
            [&](benchmark::State& state) { windowBlockedByAutosave(state, p, stateFolder); })
            // Each round waits, untimed, for the write beside it (tens of milliseconds): a fixed
            // count of rounds keeps the run short.
            ->Iterations(30)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("OpenComparison/14Curves", [&](benchmark::State& state) {
            openComparison(state, p, programFile);
        })->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    });
}
