// The time Plot spends computing one curve: both branches of the default set-up synthesized
// from the sample working folder's valving matrix and bleed data (loaded once, outside the
// timing).
//
//   make-workdir DIR && KAV_WORKDIR=DIR synthesis_bench --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>

#include "platform/error.h"
#include "processor/damper_synthesis.h"
#include "processor/valving_data.h"

namespace {

std::filesystem::path workingFolder() {
    const char* folder = std::getenv("KAV_WORKDIR");
    return folder != nullptr && *folder != '\0' ? folder : "./workdir";
}

// The main window's set-up right after start-up: valve 3, spring 2, LSC/LSR at click 30
// (data index 31, the reference bleed), HSC/HSR at click 10, motion ratio 1, 36 mm piston
// around 12 mm shafts.
kav::DamperSetup defaultSetup() {
    return {
        .compressionValve = {3, "C3"},
        .compressionSpring = {2, "S2"},
        .lsc = {31, "30"},
        .hsc = {11, "10"},
        .reboundValve = {3, "R3"},
        .reboundSpring = {2, "S2"},
        .lsr = {31, "30"},
        .hsr = {11, "10"},
        .motionRatio = "1",
        .internalShaft = "12",
        .externalShaft = "12",
        .piston = "36",
    };
}

struct SampleData {
    kav::ValvingMatrix matrix;
    kav::BleedData bleed;
};

void synthesizeDefaultCurve(benchmark::State& state, const SampleData& data) {
    const kav::DamperSetup setup = defaultSetup();
    std::size_t points = 0;
    for (auto _ : state) {
        kav::CurveRecord record =
            kav::synthesizeCurve(data.matrix, data.bleed, setup, 1, kav::UnitFactors::us());
        points = record.cmpvelocity.size() + record.rebvelocity.size();
        benchmark::DoNotOptimize(record);
    }
    state.counters["grid_points"] = static_cast<double>(points);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::filesystem::path folder = workingFolder();
    SampleData data;
    try {
        data.matrix = kav::ValvingMatrix::load(folder / kav::ValvingMatrix::fileName);
        data.bleed = kav::BleedData::load(folder / kav::BleedData::fileName);
        kav::synthesizeCurve(data.matrix, data.bleed, defaultSetup(), 1, kav::UnitFactors::us());
    } catch (const std::exception& e) {
        std::cerr << "synthesis_bench: no usable sample data in " << folder << ": " << e.what()
                  << "\nBuild the sample working folder with `make-workdir DIR` and run the "
                     "benchmark with KAV_WORKDIR=DIR.\n";
        return 1;
    }
    benchmark::RegisterBenchmark("SynthesizeCurve/DefaultSetup", [&data](benchmark::State& state) {
        synthesizeDefaultCurve(state, data);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
