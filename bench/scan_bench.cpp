// The time one adjuster scan takes, as the user waits for it: the LSC scan of the default
// set-up (ten distinct curves, click 30: positions 30 ... 26 and 37 ... 41) drawn into the
// comparison plot and the plot redrawn. The program runs offscreen in the sample working
// folder after one Plot; before each scan the plot is reset to the stored curve (untimed).
//
//   build/make-workdir /tmp/wd && KAV_WORKDIR=/tmp/wd build/scan_bench --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shared_state.h"
#include "app/startup.h"
#include "platform/axes.h"
#include "platform/error.h"
#include "processor/processor.h"

namespace {

std::filesystem::path workingFolder() {
    const char* folder = std::getenv("KAV_WORKDIR");
    return folder != nullptr && *folder != '\0' ? folder : "./workdir";
}

// No dialogs are opened; errors are kept to stop the benchmark.
class QuietUserInterface : public kav::platform::UserInterface {
  public:
    std::vector<std::string> errors;

    std::optional<kav::platform::FileChoice> chooseFileToOpen(const std::string&,
                                                              const std::filesystem::path&,
                                                              const std::string&) override {
        return std::nullopt;
    }
    std::optional<kav::platform::FileChoice> chooseFileToSave(const std::string&,
                                                              const std::filesystem::path&,
                                                              const std::string&) override {
        return std::nullopt;
    }
    bool print(kav::platform::Figure&, kav::platform::PagePlacement,
               kav::platform::PrintRoute) override {
        return false;
    }
    void showError(const std::string& message) override { errors.push_back(message); }
    void pause(int) override {}
};

struct Session {
    kav::SharedState state;
    kav::platform::Figures figures;
    QuietUserInterface ui;
    kav::Processor processor;

    explicit Session(const std::filesystem::path& folder) : processor(state, figures, ui, folder) {
        kav::startUp(state, figures, folder,
                     [this](const std::string& action) { processor.kavplm_processor(action); });
    }
};

void scanLowSpeedCompression(benchmark::State& state, Session& session) {
    kav::platform::Axes& plot = *session.state.plothandle;
    for (auto _ : state) {
        state.PauseTiming();
        session.processor.kavplm_processor("rescale");  // the stored curve only
        plot.redrawNow();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        session.processor.kavplm_processor("lscscan");
        plot.redrawNow();
    }
    if (!session.ui.errors.empty()) {
        state.SkipWithError(session.ui.errors.front().c_str());
    }
    state.counters["lines"] = static_cast<double>(plot.plottableCount());
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    const std::filesystem::path folder = workingFolder();
    std::unique_ptr<Session> session;
    try {
        session = std::make_unique<Session>(folder);
    } catch (const kav::Error& e) {
        std::cerr << "scan_bench: the program cannot start in " << folder << ": " << e.what()
                  << "\nBuild the sample working folder with `make-workdir DIR` and run the "
                     "benchmark with KAV_WORKDIR=DIR.\n";
        return 1;
    }
    session->processor.kavplm_processor("view");
    if (!session->ui.errors.empty()) {
        std::cerr << "scan_bench: Plot failed: " << session->ui.errors.front() << '\n';
        return 1;
    }
    benchmark::RegisterBenchmark("AdjusterScan/LSC/TenCurvesRedrawn", [&session](
                                                                          benchmark::State& state) {
        scanLowSpeedCompression(state, *session);
    })->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
