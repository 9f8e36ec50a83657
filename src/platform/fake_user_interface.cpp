/*
 * Plays the user for tests: each dialog is recorded first and then answered from the front of its
 * queue, and print jobs are logged instead of reaching a printer. A test must queue its file and
 * text answers before the code under test asks.
 */
#include "platform/fake_user_interface.h"

#include <stdexcept>

#include "core/error.h"

namespace kav::platform {

std::optional<FileChoice> FakeUserInterface::answer(const std::string& title,
                                                    const std::filesystem::path& folder,
                                                    const std::string& pattern) {
    dialogs.push_back({title, folder, pattern});
    // An empty queue is an error in the test, unlike a queued empty optional, which stands for
    // Cancel.
    if (answers.empty()) {
        throw std::logic_error("The test gave no answer for the dialog \"" + title + "\".");
    }
    std::optional<FileChoice> next = answers.front();
    answers.pop_front();
    return next;
}

std::optional<std::string> FakeUserInterface::askText(const std::string& title,
                                                      const std::string& label,
                                                      const std::string& current,
                                                      bool severalLines) {
    textQuestions.push_back({title, label, current, severalLines});
    if (textAnswers.empty()) {
        throw std::logic_error("The test gave no text for the dialog \"" + title + "\".");
    }
    std::optional<std::string> next = textAnswers.front();
    textAnswers.pop_front();
    return next;
}

bool FakeUserInterface::print(const std::vector<PrintPage>& pages) {
    // Cancelling wins over a failing printer, and neither uses up a job number.
    if (cancelPrintDialog) {
        return false;
    }
    if (printerFails) {
        throw Error("The printer \"office\" could not be opened.");
    }
    // Raised once per call, so a two-page print followed by a one-page print logs jobs 1, 1, 2.
    ++jobs;
    for (const PrintPage& page : pages) {
        printed.push_back({page.window->windowTitle().toStdString(), page.placement, jobs});
    }
    if (pdfFolder) {
        printToPdf(pages, *pdfFolder / ("print" + std::to_string(jobs) + ".pdf"));
    }
    return true;
}

}  // namespace kav::platform
