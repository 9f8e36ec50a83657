#include "platform/fake_user_interface.h"

#include <stdexcept>

#include "core/error.h"

namespace kav::platform {

std::optional<FileChoice> FakeUserInterface::answer(const std::string& title,
                                                    const std::filesystem::path& folder,
                                                    const std::string& pattern) {
    dialogs.push_back({title, folder, pattern});
    if (answers.empty()) {
        throw std::logic_error("The test gave no answer for the dialog \"" + title + "\".");
    }
    std::optional<FileChoice> next = answers.front();
    answers.pop_front();
    return next;
}

bool FakeUserInterface::print(Figure& window, PagePlacement placement, PrintRoute route) {
    if (route == PrintRoute::DefaultPrinter && !printerInstalled) {
        throw Error("No printer is installed on this computer.");
    }
    if (route == PrintRoute::Dialog && cancelPrintDialog) {
        return false;
    }
    if (printerFails) {
        throw Error("The printer \"office\" could not be opened.");
    }
    printed.push_back({window.windowTitle().toStdString(), placement, route});
    if (pdfFolder) {
        printToPdf(window, placement,
                   *pdfFolder / ("page" + std::to_string(printed.size()) + ".pdf"));
    }
    return true;
}

}  // namespace kav::platform
