// Comparison files with 14 curves of the sample data (both branches, every field):
// - Snapshot: the copy of the comparison that the window takes before an autosave, the only
//   part of an autosave that blocks it;
// - Autosave: that copy turned into text and written all or nothing (temporary file, flush
//   to the disk, rename), which runs beside the window;
// - Text: the text alone, without the file;
// - Open: a comparison file read and checked, the core of Open Comparison.
//
//   build/comparison_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/formats/autosave.h"
#include "core/formats/comparison_file.h"
#include "make-workdir/sample_comparison.h"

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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    try {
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
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::cerr << "comparison_bench: " << e.what() << '\n';
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
