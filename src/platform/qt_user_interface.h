#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/user_interface.h"

namespace kav::platform {

// Dialogs, printing and message boxes of the running program.
class QtUserInterface : public UserInterface {
public:
    // Whether a printer is installed; the system's printer list unless told otherwise.
    using PrinterCheck = bool (*)();
    explicit QtUserInterface(PrinterCheck printerInstalled = systemHasPrinter)
        : printerInstalled_(printerInstalled) {}
    static bool systemHasPrinter();

    // Dialogs and messages are shown over `owner` (the main window) while it exists.
    void setOwner(QWidget* owner) { owner_ = owner; }

    std::optional<FileChoice> chooseFileToOpen(const std::string& title,
                                               const std::filesystem::path& folder,
                                               const std::string& pattern) override;
    std::optional<FileChoice> chooseFileToSave(const std::string& title,
                                               const std::filesystem::path& folder,
                                               const std::string& pattern) override;
    bool print(Figure& window, PagePlacement placement, PrintRoute route) override;
    void showError(const std::string& message) override;
    void pause(int milliseconds) override;
    void quit() override;

private:
    PrinterCheck printerInstalled_;
    QPointer<QWidget> owner_;
};

}  // namespace kav::platform
