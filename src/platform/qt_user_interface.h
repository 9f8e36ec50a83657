#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/user_interface.h"

namespace kav::platform {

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
    bool print(Figure& window, PagePlacement placement, PrintRoute route) override;
    void showError(const std::string& message) override;
    void pause(int milliseconds) override;

private:
    QPointer<QWidget> owner_;
};

}  // namespace kav::platform
