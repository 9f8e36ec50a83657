// The time of "Save Image As..." to a PNG file for window 2 with 14 stored curves on the plot:
// the whole window painted at twice its pixels, encoded and written through a temporary file.
// Offscreen, in a sample working folder.
//
//   build/image_export_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <QApplication>

#include "actions/action_context.h"
#include "platform/window_image.h"
#include "program_bench.h"
#include "sample_folder.h"

namespace {

using kav::bench::Program;

void savePng(benchmark::State& bench, Program& p, kav::platform::Figure& window,
             const std::filesystem::path& file) {
    for (auto _ : bench) {
        kav::platform::saveWindowImage(window, file);
    }
    bench.counters["curves_drawn"] = double(p.state.counter - 1);
    bench.counters["file_kB"] = double(std::filesystem::file_size(file)) / 1000;
    bench.counters["window_width"] = window.width();
    bench.counters["window_height"] = window.height();
}

}  // namespace

int main(int argc, char** argv) {
    return kav::bench::runWindowBenchmarks(argc, argv, "image_export_bench", [] {
        const kav::bench::SampleFolder folder("kavplm-image-export-bench");
        Program p(folder.path());
        for (int i = 0; i < 14; ++i) {
            p.press("view");
        }
        QApplication::processEvents();
        const std::filesystem::path file = folder.path() / "plot.png";
        // The window at its own size, as on a screen large enough for it (the offscreen
        // screen is smaller and shrinks it).
        kav::platform::Figure& window = *p.figures.figure(kav::comparisonWindow);
        window.resize(window.ownSize());
        QApplication::processEvents();
        benchmark::RegisterBenchmark("SaveImage/Png/14StoredCurves", [&](benchmark::State& s) {
            savePng(s, p, window, file);
        })->Unit(benchmark::kMillisecond);
        // The painting alone, without encoding and writing.
        benchmark::RegisterBenchmark("Paint/14StoredCurves", [&](benchmark::State& s) {
            for (auto _ : s) {
                benchmark::DoNotOptimize(kav::platform::windowPicture(window));
            }
        })->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    });
}
