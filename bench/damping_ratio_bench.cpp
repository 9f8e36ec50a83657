// The open window "Damping Ratio" with 14 stored curves brought up to date as after an action,
// offscreen, in a sample working folder:
// - DampingRatioView/14StoredCurves: the ratio of every sample of both branches of every curve
//   on the car's corner and the target's ratio lines computed and drawn into the plot (emptied
//   first), then what the event loop does next (the plot replotted) and the window painted.
//   The legend says the same as before and is left as it is.
// - DampingRatioView/14StoredCurvesLegendChanged: the same after curve 14 was renamed (one
//   round "Run 14", the next its label again), so that the legend panel is drawn anew, laid
//   out and replotted too, as after a Plot, Clear or a command of window 2's legend.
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

void ratioViewOf14Curves(benchmark::State& bench, Program& p, bool renameCurve14) {
    bool renamed = false;
    for (auto _ : bench) {
        bench.PauseTiming();
        QApplication::processEvents();  // what the last round queued, untimed
        if (renameCurve14) {
            renamed = !renamed;
            p.state.curveMarks.resize(std::max<std::size_t>(p.state.curveMarks.size(), 14));
            p.state.curveMarks[13].userName = renamed ? "Run 14" : "";
        }
        bench.ResumeTiming();

        p.processor.windowCommand("dampingratio");
        // What the event loop does next: the replots the command queued (the plot, and the
        // legend with its placement in the window when it was drawn anew).
        QApplication::processEvents();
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
        // The window open and shown, as when the engineer works with it: each round brings it
        // up to date rather than building it.
        p.processor.windowCommand("dampingratio");
        QApplication::processEvents();
        benchmark::RegisterBenchmark("DampingRatioView/14StoredCurves", [&p](benchmark::State& s) {
            ratioViewOf14Curves(s, p, false);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("DampingRatioView/14StoredCurvesLegendChanged",
                                     [&p](benchmark::State& s) { ratioViewOf14Curves(s, p, true); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    });
}
