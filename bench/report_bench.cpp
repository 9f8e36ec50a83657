// "Save Report..." of 14 stored curves with a car open: the four pages (the comparison plot,
// the force table, the valving sheet of the last curve, the damping-ratio view) painted as
// vector graphics into one PDF and the file written all or nothing.
// Offscreen, in a sample working folder.
//
//   build/report_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <QApplication>
#include <filesystem>

#include "core/formats/car_file.h"
#include "program_bench.h"
#include "sample_folder.h"

namespace {

using kav::bench::Program;

constexpr const char* carText = R"({"units": "si",
 "corners": {"LF": {"sprung_mass": 300, "wheel_rate": 30, "tyre_rate": 250},
             "RF": {"sprung_mass": 300, "wheel_rate": 30, "tyre_rate": 250},
             "LR": {"sprung_mass": 250, "wheel_rate": 25}, "RR": {"sprung_mass": 250, "wheel_rate": 25}},
 "targets": {"knee": 0.05, "bump": {"low": 0.7, "high": 0.35}, "rebound": {"low": 0.9, "high": 0.5}}})";

void reportOf14Curves(benchmark::State& bench, Program& p, const std::filesystem::path& file) {
    for (auto _ : bench) {
        bench.PauseTiming();
        QApplication::processEvents();  // what the last round queued, untimed
        bench.ResumeTiming();
        p.processor.windowCommand("report");
    }
    bench.counters["curves"] = double(p.state.counter - 1);
    bench.counters["bytes"] = double(std::filesystem::file_size(file));
}

}  // namespace

int main(int argc, char** argv) {
    return kav::bench::runWindowBenchmarks(argc, argv, "report_bench", [] {
        const kav::bench::SampleFolder folder("kavplm-report-bench");
        Program p(folder.path());
        for (int i = 0; i < 14; ++i) {
            p.press("view");
        }
        p.state.car = kav::CarFile{kav::parseCar(carText), carText};
        const std::filesystem::path file = folder.path() / "report.pdf";
        p.ui.saveAs = kav::platform::FileChoice{folder.path(), "report.pdf"};
        benchmark::RegisterBenchmark("Report/14StoredCurvesWithCar", [&p,
                                                                      &file](benchmark::State& s) {
            reportOf14Curves(s, p, file);
        })->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    });
}
