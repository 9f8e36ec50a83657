#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/user_interface.h"

class QMessageBox;

namespace kav::platform {

// The message box of an error, over `owner`: its text shown as plain text (a file or a typed
// field may hold "<h1>" or "<img src=...>", which must not be rendered) with control
// characters escaped.
std::unique_ptr<QMessageBox> errorMessageBox(QWidget* owner, const std::string& title,
                                             const std::string& message);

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
