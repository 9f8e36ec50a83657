#pragma once

// `kavplm_processor`: the one routine that every button of the main window calls with an
// action name. It refreshes the working and data folders, the four axis limits and the unit
// buttons into the shared state (the preamble), then runs the action of that exact name.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "actions/action_context.h"

namespace kav {

class Processor {
public:
    Processor(SharedState& state, platform::Figures& figures, platform::UserInterface& ui,
              std::filesystem::path workingFolder);

    // Runs `action`; an error that ends it is reported to the user and the mouse pointer is
    // back to normal afterwards.
    void kavplm_processor(const std::string& action);

    // Runs `action` and lets its error end the calling action too (for an action that runs
    // another inside itself).
    void run(const std::string& action);

    // The action names in the order in which they are tried.
    static std::vector<std::string_view> actionNames();

private:
    void preamble(ActionContext& context);
    void mainWindowToFront();

    SharedState& state_;
    platform::Figures& figures_;
    platform::UserInterface& ui_;
    std::filesystem::path workingFolder_;
};

}  // namespace kav
