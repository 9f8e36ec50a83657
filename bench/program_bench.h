#pragma once

// The program started offscreen for a benchmark: no dialogs, and an error report ends the
// benchmark with the message.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "actions/processor.h"
#include "actions/shared_state.h"
#include "platform/figure.h"
#include "platform/user_interface.h"

namespace kav::bench {

class QuietUserInterface : public platform::UserInterface {
public:
    std::optional<platform::FileChoice> chooseFileToOpen(const std::string&,
                                                         const std::filesystem::path&,
                                                         const std::string&) override;
    std::optional<platform::FileChoice> chooseFileToSave(const std::string&,
                                                         const std::filesystem::path&,
                                                         const std::string&) override;
    // A benchmark types no text: every text dialog is cancelled.
    std::optional<std::string> askText(const std::string&, const std::string&, const std::string&,
                                       bool) override {
        return std::nullopt;
    }
    // A list's question is answered with what it offers first.
    std::optional<std::size_t> chooseItem(const std::string&, const std::string&,
                                          const std::vector<std::string>&,
                                          std::size_t initial) override {
        return initial;
    }
    bool print(const std::vector<platform::PrintPage>&) override;
    void showError(const std::string& message) override;

    // What every save dialog answers: none (cancelled) unless a benchmark sets a file.
    std::optional<platform::FileChoice> saveAs;
    void pause(int) override {}
    void quit() override {}
};

struct Program {
    explicit Program(const std::filesystem::path& folder);
    // Runs an action as its button does; an error ends the benchmark run.
    void press(const std::string& action) { processor.run(action); }

    SharedState state;
    platform::Figures figures;
    QuietUserInterface ui;
    Processor processor;
};

// The main of a window benchmark: an offscreen application with C number formatting in which
// `body` sets up the program, registers its benchmarks and runs them
// (benchmark::RunSpecifiedBenchmarks). Errors end it with status 1.
int runWindowBenchmarks(int argc, char** argv, const char* name, const std::function<void()>& body);

}  // namespace kav::bench
