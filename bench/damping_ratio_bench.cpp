// The window "Damping Ratio" with 14 stored curves brought up to date as after an action: the
// ratio of every sample of both branches of every curve on the car's corner and the target's
// ratio lines computed, drawn into the plot (emptied first), the plot replotted and the
// window painted.
// Offscreen, in a sample working folder.
//
//   build/damping_ratio_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <QApplication>

#include "core/formats/car_file.h"
#include "program_bench.h"
#include "sample_folder.h"
#include "windows/damping_ratio_window.h"

namespace {

using kav::bench::Program;

constexpr const char* carText = R"({"units": "si",
 "corners": {"LF": {"sprung_mass": 300, "wheel_rate": 30, "tyre_rate": 250},
             "RF": {"sprung_mass": 300, "wheel_rate": 30, "tyre_rate": 250},
             "LR": {"sprung_mass": 250, "wheel_rate": 25}, "RR": {"sprung_mass": 250, "wheel_rate": 25}},
 "targets": {"knee": 0.05, "bump": {"low": 0.7, "high": 0.35}, "rebound": {"low": 0.9, "high": 0.5}}})";

void ratioViewOf14Curves(benchmark::State& bench, Program& p) {
    for (auto _ : bench) {
        bench.PauseTiming();
        QApplication::processEvents();  // what the last round queued, untimed
        bench.ResumeTiming();

        p.processor.windowCommand("dampingratio");
        const kav::platform::Figure& window = *p.figures.named(kav::dampingRatioTitle);
        kav::dampingRatioAxesOf(window).redrawNow();  // the replot itself, not only queued
        p.figures.named(kav::dampingRatioTitle)->repaint();
    }
    bench.counters["curves"] = double(p.state.counter - 1);
}

}  // namespace

int main(int argc, char** argv) {
    return kav::bench::runWindowBenchmarks(argc, argv, "damping_ratio_bench", [] {
        const kav::bench::SampleFolder folder("kavplm-damping-ratio-bench");
        Program p(folder.path());
        for (int i = 0; i < 14; ++i) {
            p.press("view");
        }
        p.state.car = kav::CarFile{kav::parseCar(carText), carText};
        benchmark::RegisterBenchmark("DampingRatioView/14StoredCurves", [&p](benchmark::State& s) {
            ratioViewOf14Curves(s, p);
        })->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    });
}
