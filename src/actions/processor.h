#pragma once

// `kavplm_processor`: the one routine that every button of the main window calls with an
// action name. It refreshes the working and data folders, the four axis limits and the unit
// buttons into the shared state (the preamble), then runs the action of that exact name.
// Beside the actions, the same dispatcher runs the window commands (window_commands.h) with
// the same error reporting.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "actions/action_context.h"
#include "platform/file_places.h"

class QObject;

namespace kav {

// Where start-up offers a window command: an entry of window 2's plot menu and keys in the
// main window ("Ctrl+F"), each null when the command has none.
struct WindowCommandOffer {
    std::string_view name;
    const char* plotMenuEntry;
    const char* mainWindowKeys;
};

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

    // Runs the window command `command` (without the preamble: a window command reads from
    // the main window what it needs and changes no curve, so no observer is called). An error
    // is reported to the user as an action's is, and so is a name that is not a command.
    void windowCommand(const std::string& command);

    // Opens a file of window 2's "Recent" menu as an action does: after the preamble, its
    // error reported once, the windows that follow actions told afterwards.
    void openRecent(const platform::RecentFile& file);

    // The stored curves or their marks changed outside an action (a comparison file opened,
    // a legend entry's menu): every observer is called as after an action, `what` naming the
    // change in an observer's error report.
    void changedOutsideActions(const std::string& what);

    // The window commands in the order of their table, with their menu entries and keys.
    static std::vector<WindowCommandOffer> windowCommandOffers();

    // Runs the curve command `command` (curve_commands.h) on curve `curve`, as an action is
    // run: after the preamble, its error reported to the user, the observers called after it.
    void curveCommand(const std::string& command, int curve);

    // What the actions work with, without running the preamble: for windows that show the
    // shared state outside an action.
    ActionContext context();

    // Called after every action that `kavplm_processor` runs, once its error (if any) has been
    // reported: curves and units change only through actions, so a window that shows them
    // refreshes here. An error of an observer is reported as an action's is.
    using Observer = std::function<void(ActionContext&)>;
    class Subscription;
    [[nodiscard]] Subscription afterEachAction(Observer observer);

private:
    struct Observers {
        int next = 0;
        std::map<int, Observer> byId;
    };

    void preamble(ActionContext& context);
    void mainWindowToFront();
    void notifyObservers(const std::string& action);
    // Runs `work`; its error is reported to the user, `unexpected` leading the message of an
    // error that is not one of the program's own.
    void report(const std::function<void()>& work, const std::string& unexpected);

    SharedState& state_;
    platform::Figures& figures_;
    platform::UserInterface& ui_;
    std::filesystem::path workingFolder_;
    std::shared_ptr<Observers> observers_ = std::make_shared<Observers>();
};

// Calls `observer` after every action for as long as `owner` (a window) lives.
void followActions(Processor& processor, QObject& owner, Processor::Observer observer);

// Keeps an observer registered: destroying it (with the window it belongs to) ends the
// calls. It may outlive the processor.
class Processor::Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<Observers> observers, int id)
        : observers_(std::move(observers)), id_(id) {}
    Subscription(Subscription&& other) noexcept
        : observers_(std::move(other.observers_)), id_(other.id_) {}
    Subscription& operator=(Subscription&& other) noexcept {
        end();
        observers_ = std::move(other.observers_);
        id_ = other.id_;
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { end(); }

private:
    void end() {
        if (const std::shared_ptr<Observers> o = observers_.lock()) {
            o->byId.erase(id_);
        }
        observers_.reset();
    }

    std::weak_ptr<Observers> observers_;
    int id_ = 0;
};

}  // namespace kav
