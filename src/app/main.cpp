// kavplm: damper valving for racing cars. Runs in a working folder that holds the measured
// data, the window layout files and the logos: the current folder, the folder given with
// --workdir DIR, or with --user-workdir the per-user folder made from the installed sample.

#include <unistd.h>
#include <QApplication>
#include <QMessageBox>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string_view>

#include "actions/processor.h"
#include "actions/shared_state.h"
#include "app/run_recovery.h"
#include "app/startup.h"
#include "core/error.h"
#include "core/formats/autosave.h"
#include "core/formats/working_folder.h"
#include "core/message_text.h"
#include "core/text/shown_text.h"
#include "platform/qt_user_interface.h"

namespace {

// Says why the program cannot start, on standard error and in a message box (started from
// the desktop, there is no terminal to read).
int reportStartFailure(const std::string& message) {
    std::cerr << kav::shownMessage(message) << '\n';
    auto box = kav::platform::errorMessageBox(nullptr, "Varnell Racing", message);
    box->setIcon(QMessageBox::Critical);
    box->exec();
    return 1;
}

// The working folder the options ask for, made the current folder.
std::filesystem::path enterWorkingFolder(const kav::StartOptions& options) {
    namespace fs = std::filesystem;
    fs::path folder;
    switch (options.folder) {
        case kav::StartOptions::Folder::Current:
            folder = fs::current_path();
            break;
        case kav::StartOptions::Folder::Given:
            folder = fs::absolute(options.given);
            break;
        case kav::StartOptions::Folder::PerUser:
            folder = kav::userWorkingFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
            kav::copyMissingFiles(
                kav::installedSampleFolder(QCoreApplication::applicationFilePath().toStdString()),
                folder);
            break;
    }
    kav::checkWorkingFolder(folder, options.folder);
    fs::current_path(folder);
    return fs::current_path();
}

}  // namespace

int main(int argc, char* argv[]) {
    // The usage needs no display: it is answered before Qt looks for one.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help") {
            std::cout << kav::startUsage;
            return 0;
        }
    }
    QApplication app(argc, argv);
    // The desktop entry kavplm.desktop gives the windows their icon and name.
    QGuiApplication::setDesktopFileName("kavplm");
    // Numbers in files are always written with a decimal point, whatever the desktop's
    // language.
    std::setlocale(LC_NUMERIC, "C");

    kav::StartOptions options;
    try {
        // Qt has taken its own options (-platform, -style, ...) out of argv.
        options = kav::parseStartOptions({argv + 1, argv + argc});
    } catch (const kav::Error& e) {
        std::cerr << "kavplm: " << e.what() << '\n' << kav::startUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kav::startUsage;
        return 0;
    }
    std::filesystem::path folder;
    try {
        folder = enterWorkingFolder(options);
    } catch (const std::exception& e) {
        return reportStartFailure(std::string("The program cannot start:\n") + e.what());
    }

    kav::SharedState state;
    kav::platform::Figures figures;
    kav::platform::QtUserInterface ui;
    kav::Processor processor(state, figures, ui, folder);
    try {
        kav::startUp(
            state, figures, folder,
            [&processor](const std::string& action) { processor.kavplm_processor(action); },
            kav::WindowCommandWiring{
                &ui, [&processor](const std::string& command) { processor.windowCommand(command); },
                [&processor](const kav::platform::RecentFile& file) {
                    processor.openRecent(file);
                }});
    } catch (const kav::Error& e) {
        return reportStartFailure(std::string("The program cannot start in ") +
                                  kav::shownPath(folder) + ":\n" + e.what());
    }
    ui.setOwner(figures.figure(kav::mainWindow));
    // After a crash, the curves of the last run are offered back; from now on every change is
    // kept in the per-user state folder.
    std::unique_ptr<kav::RunRecovery> recovery;
    try {
        recovery = std::make_unique<kav::RunRecovery>(
            processor, kav::userStateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")),
            int(::getpid()));
    } catch (const kav::Error& e) {
        ui.showWarning(std::string(e.what()) +
                       " The curves of this run are not kept against a crash.");
    }
    const int status = app.exec();
    // EXIT ended the run: nothing is left to restore.
    if (recovery) {
        recovery->endCleanly();
    }
    return status;
}
