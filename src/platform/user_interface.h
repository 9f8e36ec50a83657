#pragma once

// What the actions ask of the person at the screen: files chosen in dialogs, texts typed in
// dialogs, printing, error reports and a short pause. The program uses the Qt implementation; tests
// use a fake.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// One window on a printed page, at its place on the page.
struct PrintPage {
    Figure* window = nullptr;
    PagePlacement placement;
};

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

    // Asks for one of `items` in a list under `question`, `initial` chosen at first. The index
    // of the chosen item, or no value when the user cancelled.
    virtual std::optional<std::size_t> chooseItem(const std::string& title,
                                                  const std::string& question,
                                                  const std::vector<std::string>& items,
                                                  std::size_t initial) = 0;

    // Prints the pages as one job, one window per page in the given order: the print dialog
    // (named after the first window) chooses a printer or a PDF file, and every page goes
    // there, a PDF file getting them as its pages. Returns false when the user cancelled the
    // dialog. Throws kav::Error when printing fails.
    virtual bool print(const std::vector<PrintPage>& pages) = 0;

    // A dialog with `title` asking for a text under `label`, filled with `current`: one line,
    // or several when `severalLines`. No value when the user cancelled.
    virtual std::optional<std::string> askText(const std::string& title, const std::string& label,
                                               const std::string& current, bool severalLines) = 0;

    // Reports an error that ended an action.
    virtual void showError(const std::string& message) = 0;

    // Tells of something doubtful in what an action did, which went on all the same (a table
    // that looks written with decimal commas). Plain text, as an error report is; an
    // interface without a notice of its own reports it as an error.
    virtual void showWarning(const std::string& message) { showError(message); }

    // Asks a question that Yes or No answers, Yes the default button (Enter). True for Yes.
    // An interface without a question of its own answers with the default.
    virtual bool askYesNo(const std::string& question) {
        (void)question;
        return true;
    }

    // Waits, without handling further events.
    virtual void pause(int milliseconds) = 0;

    // Ends the program once the action in progress has returned.
    virtual void quit() = 0;
};

}  // namespace kav::platform
