// The set-up finder: a whole search of both branches against a typed target (five forces at
// the force table's velocities, US units, default hardware) once the data are loaded, on the
// sample working folder (24,300 combinations per branch) and on the large one that
// `make-workdir --large` writes (506,000 per branch), with every processor; on the sample
// also against the default set-up's own curve read at 10,000 velocities, and against the tied
// target "0 0 0" (every combination scores 0). Brute force,
// Plot's synthesis of every combination, is timed on an even sample of the combinations and
// scaled to all of them; the counter speedup is its time over the finder's. peak_rss_mb is
// the process's peak resident memory after the searches.
//
//   build/finder_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <exception>
#include <iostream>

#include "core/analysis/setup_finder.h"
#include "core/formats/setup_items.h"
#include "core/formats/valving_files.h"
#include "core/synthesis/valving_data.h"
#include "finder_targets.h"
#include "sample_folder.h"

namespace {

struct Data {
    kav::ValvingMatrix matrix;
    kav::BleedData bleed;
    kav::FinderRequest request;
};

Data load(const std::filesystem::path& folder) {
    const auto items = kav::SetupPopupItems::load(folder / kav::SetupPopupItems::layoutFileName());
    Data d{kav::loadValvingMatrix(folder / kav::ValvingMatrix::fileName),
           kav::loadBleedData(folder / kav::BleedData::fileName),
           {}};
    d.request.compression = items.branch(kav::DamperBranch::compression);
    d.request.rebound = items.branch(kav::DamperBranch::rebound);
    d.request.compressionTarget = {{1, 70}, {2, 120}, {3, 160}, {5, 210}, {10, 300}};
    d.request.reboundTarget = {{1, -90}, {2, -160}, {3, -230}, {5, -290}, {10, -380}};
    d.request.maxVelocity = 10.0;
    return d;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Seconds per combination of Plot's synthesis and scoring, over every `stride`-th one.
double bruteForceSeconds(const Data& d, std::size_t stride) {
    const kav::BranchPopups& p = d.request.compression;
    std::size_t n = 0;
    std::size_t i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t v = 1; v <= p.valves.size(); ++v)
        for (std::size_t s = 1; s <= p.springs.size(); ++s)
            for (std::size_t h = 1; h <= p.highSpeed.size(); ++h)
                for (std::size_t l = 1; l <= p.lowSpeed.size(); ++l)
                    if (i++ % stride == 0) {
                        kav::FoundCombination c{int(v), int(s), int(h), int(l), 0, 0};
                        benchmark::DoNotOptimize(kav::scoreCombination(
                            d.matrix, d.bleed, d.request, kav::DamperBranch::compression, c));
                        ++n;
                    }
    const std::chrono::duration<double> t = std::chrono::steady_clock::now() - start;
    return t.count() / static_cast<double>(n);
}

void search(benchmark::State& state, const Data& d, std::size_t stride) {
    kav::FinderResult r;
    for (auto _ : state) {
        r = kav::findSetups(d.matrix, d.bleed, d.request);
        benchmark::DoNotOptimize(r);
    }
    const double combinations = double(r.compression.combinations + r.rebound.combinations);
    const double bruteForce = bruteForceSeconds(d, stride) * combinations;
    state.counters["combinations"] = combinations;
    state.counters["computed_exactly"] =
        double(r.compression.computedExactly + r.rebound.computedExactly);
    state.counters["brute_force_s"] = bruteForce;
    state.counters["speedup"] =
        benchmark::Counter(bruteForce * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_rss_mb"] = peakMegabytes();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    try {
        const kav::bench::SampleFolder sample("kavplm-finder-bench");
        const kav::bench::SampleFolder large("kavplm-finder-bench-large",
                                             kav::sample::DataSize::large());
        const Data sampleData = load(sample.path());
        const Data largeData = load(large.path());
        benchmark::RegisterBenchmark("FindSetups/Sample",
                                     [&](benchmark::State& s) { search(s, sampleData, 97); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        Data dense = sampleData;
        dense.request.compressionTarget.clear();
        dense.request.reboundTarget.clear();
        for (const kav::bench::TargetRow& row : kav::bench::defaultCurveRows(10000)) {
            dense.request.compressionTarget.push_back({row.velocity, row.compression});
            dense.request.reboundTarget.push_back({row.velocity, row.rebound});
        }
        Data tied = sampleData;
        tied.request.compressionTarget = {{0, 0}};
        tied.request.reboundTarget = {{0, 0}};
        benchmark::RegisterBenchmark("FindSetups/Sample/Target10000Rows",
                                     [&](benchmark::State& s) { search(s, dense, 97); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("FindSetups/Sample/TiedTarget",
                                     [&](benchmark::State& s) { search(s, tied, 97); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("FindSetups/Large",
                                     [&](benchmark::State& s) { search(s, largeData, 2003); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::cerr << "finder_bench: " << e.what() << '\n';
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
