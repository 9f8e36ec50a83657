// The time of one press of Balance with four stored curves: both turn windows prepared, the
// eight corner forces sampled, and forces, front shares and legends drawn and painted
// (the event loop's deferred repaint is forced inside the timing). Offscreen, in the sample
// working folder (KAV_WORKDIR, default ./workdir), US units, four Plots of the default set-up.
//
//   build/make-workdir /tmp/wd && KAV_WORKDIR=/tmp/wd build/balance_bench
//   --benchmark_repetitions=10

#include <benchmark/benchmark.h>
#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "app/shared_state.h"
#include "app/startup.h"
#include "platform/axes.h"
#include "platform/error.h"
#include "platform/figure.h"
#include "platform/user_interface.h"
#include "processor/processor.h"

namespace {

std::filesystem::path workingFolder() {
    const char* folder = std::getenv("KAV_WORKDIR");
    return folder != nullptr && *folder != '\0' ? folder : "./workdir";
}

// No dialogs; an error report stops the benchmark.
class NoUserInterface : public kav::platform::UserInterface {
  public:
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
    void showError(const std::string& message) override { throw kav::Error(message); }
    void pause(int) override {}
};

struct RunningProgram {
    kav::SharedState state;
    kav::platform::Figures figures;
    NoUserInterface ui;
    kav::Processor processor;

    explicit RunningProgram(const std::filesystem::path& folder)
        : processor(state, figures, ui, folder) {
        kav::startUp(state, figures, folder,
                     [this](const std::string& action) { processor.kavplm_processor(action); });
        for (int i = 0; i < 4; ++i)
            processor.run("view");
    }

    void redrawTurnWindows() {
        for (kav::platform::Axes* axes : {state.plothandle_lht, state.balance_lht, state.ID_lht,
                                          state.plothandle_rht, state.balance_rht, state.ID_rht}) {
            axes->redrawNow();
        }
    }
};

void pressBalance(benchmark::State& bench, RunningProgram& program) {
    for (auto _ : bench) {
        program.processor.run("balance");
        program.redrawTurnWindows();
    }
    bench.counters["balance_points"] = double(program.state.balance_lht->lines().front().x.size());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LC_NUMERIC", "C", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    try {
        RunningProgram program(workingFolder());
        benchmark::RegisterBenchmark("balance_four_curves", [&program](benchmark::State& s) {
            pressBalance(s, program);
        })->Unit(benchmark::kMillisecond);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        std::cerr << "balance_bench: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
