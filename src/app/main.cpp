// kavplm: damper valving for racing cars. Started in a working folder that holds the
// measured data, the window layout files and the logos; takes no arguments.

#include <QApplication>
#include <QMessageBox>
#include <clocale>
#include <filesystem>
#include <iostream>

#include "actions/processor.h"
#include "actions/shared_state.h"
#include "app/startup.h"
#include "core/error.h"
#include "core/shown_text.h"
#include "platform/qt_user_interface.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Numbers in files are always written with a decimal point, whatever the desktop's
    // language.
    std::setlocale(LC_NUMERIC, "C");

    const std::filesystem::path folder = std::filesystem::current_path();
    kav::SharedState state;
    kav::platform::Figures figures;
    kav::platform::QtUserInterface ui;
    kav::Processor processor(state, figures, ui, folder);
    try {
        kav::startUp(state, figures, folder, [&processor](const std::string& action) {
            processor.kavplm_processor(action);
        });
    } catch (const kav::Error& e) {
        const std::string message =
            std::string("The program cannot start in ") + folder.string() + ":\n" + e.what();
        std::cerr << kav::shownMessage(message) << '\n';
        auto box = kav::platform::errorMessageBox(nullptr, "Varnell Racing", message);
        box->setIcon(QMessageBox::Critical);
        box->exec();
        return 1;
    }
    ui.setOwner(figures.figure(kav::mainWindow));
    return app.exec();
}
