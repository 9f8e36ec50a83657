#include "program.h"

#include <atomic>
#include <cstdlib>
#include <random>
#include <stdexcept>

#include "app/startup.h"

namespace kav::test {

ScratchFolder::ScratchFolder() {
    static std::atomic<int> next{0};
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("kavplm-test-" + std::to_string(random()) + "-" + std::to_string(next++));
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path sampleWorkingFolder() {
    const char* folder = std::getenv("KAV_TEST_WORKDIR");
    if (folder == nullptr) {
        throw std::runtime_error("KAV_TEST_WORKDIR is not set: run the tests through ctest.");
    }
    return folder;
}

Program::Program()
    : processor(state, figures, ui, scratch.path()), controls(nullptr) {
    std::filesystem::copy(sampleWorkingFolder(), scratch.path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    startUp(state, figures, scratch.path(),
            [this](const std::string& action) { processor.kavplm_processor(action); });
    controls = platform::Controls(figures.figure(1));
}

}  // namespace kav::test
