/*
 * Runs the program with no user present so that its windows can be timed. runWindowBenchmarks
 * prepares the environment, the application and the benchmark library, then calls the body, in
 * which a Program is built and driven. An error reported through the user interface is thrown as
 * an exception, and one that reaches runWindowBenchmarks becomes exit status 1.
 */
#include "program_bench.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "app/startup.h"
#include "core/error.h"

namespace kav::bench {

std::optional<platform::FileChoice> QuietUserInterface::chooseFileToOpen(
    const std::string&, const std::filesystem::path&, const std::string&) {
    return std::nullopt;
}

std::optional<platform::FileChoice> QuietUserInterface::chooseFileToSave(
    const std::string&, const std::filesystem::path&, const std::string&) {
    return saveAs;
}

bool QuietUserInterface::print(const std::vector<platform::PrintPage>&) {
    return false;
}

void QuietUserInterface::showError(const std::string& message) {
    throw Error(message);
}

// The callback keeps this, so a Program must stay at its address while its windows can still call
// it.
Program::Program(const std::filesystem::path& folder) : processor(state, figures, ui, folder) {
    startUp(state, figures, folder,
            [this](const std::string& action) { processor.kavplm_processor(action); });
}

int runWindowBenchmarks(int argc, char** argv, const char* name,
                        const std::function<void()>& body) {
    // The 0 keeps a platform already set in the environment; QApplication reads the variable when
    // constructed, so it is set first.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LC_NUMERIC", "C", 1);
    QApplication app(argc, argv);
    // The folders and files the program remembers go to a folder of this run, never to the
    // user's own settings.
    const QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    // On Unix the QApplication constructor adopts the environment's locale, where LC_ALL would
    // override LC_NUMERIC, so this must follow it.
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    int status = 0;
    try {
        body();
    } catch (const std::exception& e) {
        std::cerr << name << ": " << e.what() << '\n';
        status = 1;
    }
    benchmark::Shutdown();
    return status;
}

}  // namespace kav::bench
