// The time of one press of Plot with 13 curves already on the plot: the fourteenth curve
// computed, stored and every curve redrawn with its legend entry, the comparison plot and the
// legend panel drawn to their pixel buffers. Offscreen, in a sample working folder that the
// benchmark writes into a temporary folder itself.
//
//   plot_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/shared_state.h"
#include "app/startup.h"
#include "make-workdir/sample_data.h"
#include "platform/axes.h"
#include "platform/figure.h"
#include "platform/user_interface.h"
#include "processor/processor.h"

namespace {

namespace fs = std::filesystem;

// No dialogs in a benchmark: an error is kept and ends the run.
class QuietUserInterface : public kav::platform::UserInterface {
  public:
    std::string error;

    std::optional<kav::platform::FileChoice> chooseFileToOpen(const std::string&, const fs::path&,
                                                              const std::string&) override {
        return std::nullopt;
    }
    std::optional<kav::platform::FileChoice> chooseFileToSave(const std::string&, const fs::path&,
                                                              const std::string&) override {
        return std::nullopt;
    }
    bool print(kav::platform::Figure&, kav::platform::PagePlacement,
               kav::platform::PrintRoute) override {
        return false;
    }
    void showError(const std::string& message) override { error = message; }
    void pause(int) override {}
};

// The program started in a fresh sample working folder.
struct Program {
    explicit Program(const fs::path& folder) : processor(state, figures, ui, folder) {
        kav::startUp(state, figures, folder,
                     [this](const std::string& action) { processor.kavplm_processor(action); });
    }
    void press(const std::string& action) { processor.kavplm_processor(action); }

    kav::SharedState state;
    kav::platform::Figures figures;
    QuietUserInterface ui;
    kav::Processor processor;
};

void plotWith13Stored(benchmark::State& bench, Program& p) {
    for (auto _ : bench) {
        bench.PauseTiming();
        p.state.counter = 14;
        p.state.counter2 = 14;
        QApplication::processEvents();  // the replots queued by the last round, untimed
        bench.ResumeTiming();

        p.press("view");
        p.state.plothandle->redrawNow();
        p.state.IDhandle->redrawNow();
    }
    if (!p.ui.error.empty()) {
        bench.SkipWithError(p.ui.error.c_str());
    }
    bench.counters["curves_drawn"] = double(p.state.counter - 1);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LC_NUMERIC", "C", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);

    const fs::path folder =
        fs::temp_directory_path() / ("kavplm-plot-bench-" + std::to_string(getpid()));
    int status = 0;
    try {
        kav::sample::writeWorkingFolder(folder);
        Program p(folder);
        for (int i = 0; i < 13; ++i)
            p.press("view");
        if (!p.ui.error.empty() || p.state.counter != 14) {
            throw std::runtime_error("13 curves could not be plotted: " + p.ui.error);
        }
        benchmark::RegisterBenchmark("Plot/13StoredCurves", [&p](benchmark::State& s) {
            plotWith13Stored(s, p);
        })->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::cerr << "plot_bench: " << e.what() << "\n";
        status = 1;
    }
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return status;
}
