#pragma once

// What the actions ask of the person at the screen: files chosen in dialogs, printing, error
// reports and a short pause. The program uses the Qt implementation; tests use a fake.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/figure.h"

namespace kav::platform {

// A file chosen in a dialog: the folder and the file name in it.
struct FileChoice {
    std::filesystem::path folder;
    std::string name;
};

// Where a printed window sits on the page, as fractions of the page from its bottom-left
// corner.
struct PagePlacement {
    double left = 0;
    double bottom = 0;
    double width = 1;
    double height = 1;
};

enum class PrintRoute { Dialog, DefaultPrinter };

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // An open-file dialog with `title`, opening in `folder` and listing files that match
    // `pattern` ("*.txt"). No value when the user cancelled.
    virtual std::optional<FileChoice> chooseFileToOpen(const std::string& title,
                                                       const std::filesystem::path& folder,
                                                       const std::string& pattern) = 0;
    virtual std::optional<FileChoice> chooseFileToSave(const std::string& title,
                                                       const std::filesystem::path& folder,
                                                       const std::string& pattern) = 0;

    // Prints `window` on one page at `placement`, through the print dialog or silently on
    // the default printer. Returns false when the user cancelled the dialog. Throws
    // kav::Error when no printer is installed or printing fails.
    virtual bool print(Figure& window, PagePlacement placement, PrintRoute route) = 0;

    // Reports an error that ended an action.
    virtual void showError(const std::string& message) = 0;

    // Waits, without handling further events.
    virtual void pause(int milliseconds) = 0;

    // Ends the program once the action in progress has returned.
    virtual void quit() = 0;
};

}  // namespace kav::platform
