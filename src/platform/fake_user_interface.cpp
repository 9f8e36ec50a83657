#include "fake_user_interface.h"

#include <stdexcept>

#include "core/error.h"

namespace kav::test {

std::optional<platform::FileChoice> FakeUserInterface::answer(const std::string& title,
                                                              const std::filesystem::path& folder,
                                                              const std::string& pattern) {
    dialogs.push_back({title, folder, pattern});
    if (answers.empty()) {
        throw std::logic_error("The test gave no answer for the dialog \"" + title + "\".");
    }
    std::optional<platform::FileChoice> next = answers.front();
    answers.pop_front();
    return next;
}

bool FakeUserInterface::print(platform::Figure& window, platform::PagePlacement placement,
                              platform::PrintRoute route) {
    if (route == platform::PrintRoute::DefaultPrinter && !printerInstalled) {
        throw Error("No printer is installed on this computer.");
    }
    if (route == platform::PrintRoute::Dialog && cancelPrintDialog) {
        return false;
    }
    if (printerFails) {
        throw Error("The printer \"office\" could not be opened.");
    }
    printed.push_back({window.windowTitle().toStdString(), placement, route});
    if (pdfFolder) {
        platform::printToPdf(window, placement,
                             *pdfFolder / ("page" + std::to_string(printed.size()) + ".pdf"));
    }
    return true;
}

}  // namespace kav::test
