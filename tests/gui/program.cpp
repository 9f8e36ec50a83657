/*
 * Gives each window test a running program of its own. A scratch folder receives a copy of the
 * sample working folder, the program starts up in it, and actions, window commands and recent
 * files are routed to the processor. Tests then work through the processor and the controls of
 * window 1, and the folder goes away with the object.
 */
#include "program.h"

#include <atomic>
#include <random>
#include <stdexcept>

#include "app/startup.h"

namespace kav::test {

ScratchFolder::ScratchFolder() {
    // The counter separates folders within one process, the random number those of test processes
    // running side by side.
    static std::atomic<int> next{0};
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("kavplm-test-" + std::to_string(random()) + "-" + std::to_string(next++));
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path sampleWorkingFolder() {
    const std::filesystem::path folder = KAV_TEST_WORKDIR;
    if (!std::filesystem::exists(folder / "kav_matrix_2011_4.mat")) {
        throw std::runtime_error("The sample working folder " + folder.string() +
                                 " is missing: run the tests through ctest, which makes it.");
    }
    return folder;
}

// The scratch folder is declared first, so it exists before the processor takes its path and is
// removed last. The controls stay unbound until startUp has run.
Program::Program() : processor(state, figures, ui, scratch.path()), controls(nullptr) {
    std::filesystem::copy(sampleWorkingFolder(), scratch.path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    startUp(state, figures, scratch.path(),
            [this](const std::string& action) { processor.kavplm_processor(action); },
            {&ui, [this](const std::string& command) { processor.windowCommand(command); },
             [this](const platform::RecentFile& file) { processor.openRecent(file); }});
    controls = platform::Controls(figures.figure(1));
}

platform::Figure& Program::open(const std::string& command, const char* window) {
    // Only errors added by this command count; earlier ones stay in the list.
    const std::size_t reported = ui.errors.size();
    processor.windowCommand(command);
    if (ui.errors.size() != reported) {
        throw std::runtime_error("\"" + command + "\" failed: " + ui.errors.back());
    }
    platform::Figure* opened = figures.named(window);
    if (opened == nullptr) {
        throw std::runtime_error("\"" + command + "\" opened no window \"" + window + "\".");
    }
    return *opened;
}

}  // namespace kav::test
