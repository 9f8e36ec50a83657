#pragma once

// The program started in a fresh copy of the sample working folder, offscreen, with a fake
// user interface: what the window tests click through.

#include <filesystem>
#include <string>

#include "actions/processor.h"
#include "actions/shared_state.h"
#include "platform/axes.h"
#include "platform/controls.h"
#include "platform/fake_user_interface.h"
#include "platform/figure.h"

namespace kav::test {

using platform::FakeUserInterface;

// A scratch folder that is removed with this object.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The sample working folder the build made for the tests.
std::filesystem::path sampleWorkingFolder();

class Program {
public:
    // Copies the sample working folder and starts the program in the copy.
    Program();

    // Presses a control: runs its action as the main window does.
    void press(const std::string& action) { processor.kavplm_processor(action); }
    // Runs a window command as its menu entry or keys do, and returns the window it opened,
    // found by its name among the open windows. Throws when the command reported an error.
    platform::Figure& open(const std::string& command, const char* window);

    const std::filesystem::path& folder() const { return scratch.path(); }
    platform::Figure& window(int number) { return *figures.figure(number); }

    ScratchFolder scratch;
    SharedState state;
    platform::Figures figures;
    FakeUserInterface ui;
    Processor processor;
    platform::Controls controls;
};

}  // namespace kav::test
