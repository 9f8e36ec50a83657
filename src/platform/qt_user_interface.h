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
    // Dialogs and messages are shown over `owner` (the main window) while it exists.
    void setOwner(QWidget* owner) { owner_ = owner; }

    std::optional<FileChoice> chooseFileToOpen(const std::string& title,
                                               const std::filesystem::path& folder,
                                               const std::string& pattern) override;
    std::optional<FileChoice> chooseFileToSave(const std::string& title,
                                               const std::filesystem::path& folder,
                                               const std::string& pattern) override;
    std::optional<std::string> askText(const std::string& title, const std::string& label,
                                       const std::string& current, bool severalLines) override;
    std::optional<std::size_t> chooseItem(const std::string& title, const std::string& question,
                                          const std::vector<std::string>& items,
                                          std::size_t initial) override;
    bool print(const std::vector<PrintPage>& pages) override;
    void showError(const std::string& message) override;
    void showWarning(const std::string& message) override;
    bool askYesNo(const std::string& question) override;
    void pause(int milliseconds) override;
    void quit() override;

private:
    QPointer<QWidget> owner_;
};

}  // namespace kav::platform
