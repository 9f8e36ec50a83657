// The car in the loop, the parts computed in the core:
// - CarDesign/FourCorners: "Design all four corners" on the sample working folder, four
//   corners with four different targets (nothing shared), against CarDesign/OneCorner, the
//   single search of one of them (the goal: the design takes at most four of those).
//   CarDesign/BuiltAlike: left and right alike, so two searches.
// - DampingRatio/14Curves: the damping-ratio view of 14 stored curves (both branches of each,
//   every sample) and the target's ratio lines, as the window will draw them.
//
//   build/car_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <exception>
#include <iostream>

#include "core/analysis/car_design.h"
#include "core/analysis/damping_ratio.h"
#include "core/formats/finder_request.h"
#include "core/formats/setup_items.h"
#include "core/formats/valving_files.h"
#include "core/synthesis/damper_synthesis.h"
#include "sample_folder.h"

namespace {

struct Data {
    kav::ValvingMatrix matrix;
    kav::BleedData bleed;
    kav::SetupPopupItems items;
};

// Front 350 and 345 kg on 160 N/mm, rear 300 and 305 kg on 120 N/mm with a tyre: four
// corners, four targets.
kav::Car fourCorners() {
    kav::Car car;
    car.units = kav::UnitSystem::SI;
    car.corner(kav::Corner::LF) = {350, 160, std::nullopt, std::nullopt};
    car.corner(kav::Corner::RF) = {345, 160, std::nullopt, std::nullopt};
    car.corner(kav::Corner::LR) = {300, 120, 300.0, std::nullopt};
    car.corner(kav::Corner::RR) = {305, 120, 300.0, std::nullopt};
    car.targets = kav::DampingTargets{0.05, {0.7, 0.35}, {0.9, 0.5}};
    return car;
}

kav::Car builtAlike() {
    kav::Car car = fourCorners();
    car.corner(kav::Corner::RF) = car.corner(kav::Corner::LF);
    car.corner(kav::Corner::RR) = car.corner(kav::Corner::LR);
    return car;
}

std::array<kav::FinderRequest, 4> requestsOf(const Data& d, const kav::Car& car) {
    return kav::carRequests(d.items, kav::sample::defaultSetup(), kav::UnitSystem::US, car, 0.0,
                            10.0, 10);
}

void design(benchmark::State& state, const Data& d, const kav::Car& car) {
    const auto requests = requestsOf(d, car);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kav::designCorners(d.matrix, d.bleed, requests));
    }
}

void oneCorner(benchmark::State& state, const Data& d) {
    const kav::FinderRequest request = requestsOf(d, fourCorners())[0];
    for (auto _ : state) {
        benchmark::DoNotOptimize(kav::findSetups(d.matrix, d.bleed, request));
    }
}

// 14 stored curves: the default set-up at 14 low-speed compression and rebound clicks.
std::vector<kav::CurveRecord> fourteenCurves(const Data& d) {
    std::vector<kav::CurveRecord> plotdata;
    for (int i = 0; i < 14; ++i) {
        kav::DamperSetup s = kav::sample::defaultSetup();
        s.lsc.position = 2 + 2 * i;
        s.lsr.position = 3 + 2 * i;
        plotdata.push_back(
            kav::synthesizeCurve(d.matrix, d.bleed, s, i + 1, kav::UnitFactors::us()));
    }
    return plotdata;
}

void ratioView(benchmark::State& state, const Data& d) {
    const std::vector<kav::CurveRecord> plotdata = fourteenCurves(d);
    const kav::CornerModel corner = kav::cornerModel(fourCorners(), kav::Corner::LF);
    std::size_t points = 0;
    for (auto _ : state) {
        const auto curves = kav::dampingRatioCurves(plotdata, 15, corner, kav::UnitSystem::US);
        const auto bump =
            kav::targetRatioLine(corner, kav::DamperBranch::compression, kav::UnitSystem::US, 10.0);
        const auto rebound =
            kav::targetRatioLine(corner, kav::DamperBranch::rebound, kav::UnitSystem::US, 10.0);
        points = bump.ratio.size() + rebound.ratio.size();
        for (const auto& c : curves) {
            points += c.bump.ratio.size() + c.rebound.ratio.size();
        }
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = double(points);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    try {
        const kav::bench::SampleFolder folder("kavplm-car-bench");
        const Data d{
            kav::loadValvingMatrix(folder.path() / kav::ValvingMatrix::fileName),
            kav::loadBleedData(folder.path() / kav::BleedData::fileName),
            kav::SetupPopupItems::load(folder.path() / kav::SetupPopupItems::layoutFileName())};
        const kav::Car four = fourCorners(), alike = builtAlike();
        benchmark::RegisterBenchmark("CarDesign/OneCorner",
                                     [&](benchmark::State& s) { oneCorner(s, d); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("CarDesign/FourCorners",
                                     [&](benchmark::State& s) { design(s, d, four); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("CarDesign/BuiltAlike",
                                     [&](benchmark::State& s) { design(s, d, alike); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("DampingRatio/14Curves", [&](benchmark::State& s) {
            ratioView(s, d);
        })->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::cerr << "car_bench: " << e.what() << '\n';
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
