// The time Plot spends computing one curve: both branches of the default set-up synthesized
// from the sample working folder's valving matrix and bleed data (loaded once, outside the
// timing).
//
//   build/synthesis_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <exception>
#include <iostream>

#include "core/formats/valving_files.h"
#include "core/synthesis/damper_synthesis.h"
#include "core/synthesis/valving_data.h"
#include "sample_folder.h"

namespace {

struct SampleData {
    kav::ValvingMatrix matrix;
    kav::BleedData bleed;
};

// Only the synthesis is meant to be timed, so the set-up is built before the loop and the counter
// is filled after it.
void synthesizeDefaultCurve(benchmark::State& state, const SampleData& data) {
    const kav::DamperSetup setup = kav::sample::defaultSetup();
    std::size_t points = 0;
    for (auto _ : state) {
        kav::CurveRecord record =
            kav::synthesizeCurve(data.matrix, data.bleed, setup, 1, kav::UnitFactors::us());
        // Adds the points of both branches; each round overwrites the sum, so the counter shows
        // one curve's size, not a total over the rounds.
        points = record.cmpvelocity.size() + record.rebvelocity.size();
        // Keeps the compiler from dropping work whose result is otherwise hardly read.
        benchmark::DoNotOptimize(record);
    }
    state.counters["grid_points"] = static_cast<double>(points);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    try {
        // The folder's destructor deletes its files when the try block ends, also when loading
        // throws, because the exception is caught outside the block.
        const kav::bench::SampleFolder folder("kavplm-synthesis-bench");
        const SampleData data{kav::loadValvingMatrix(folder.path() / kav::ValvingMatrix::fileName),
                              kav::loadBleedData(folder.path() / kav::BleedData::fileName)};
        // The lambda holds data by reference, so the benchmarks have to run inside this block,
        // before data is destroyed.
        benchmark::RegisterBenchmark("SynthesizeCurve/DefaultSetup", [&data](
                                                                         benchmark::State& state) {
            synthesizeDefaultCurve(state, data);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::cerr << "synthesis_bench: " << e.what() << '\n';
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
