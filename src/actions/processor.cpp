/*
 * Turns a name into a call: three constant tables map actions, curve commands and window commands
 * to functions, and the dispatcher looks the name up and calls the match with a freshly built
 * context. Actions, curve commands and recent files first refresh the shared state through the
 * preamble; window commands skip it. The work that users start runs inside report(), which turns
 * an exception into a message, and observers are told afterwards, except after a window command.
 * run() is the unguarded path, meant for an action nested in another. Observers sit in a shared
 * map that subscriptions hold weakly.
 */
#include "actions/processor.h"

#include <QObject>
#include <array>
#include <exception>
#include <utility>

#include "actions/actions.h"
#include "actions/curve_commands.h"
#include "actions/recent_files.h"
#include "actions/units_in_force.h"
#include "actions/window_commands.h"
#include "core/error.h"
#include "core/message_text.h"
#include "windows/main_window_tags.h"

namespace kav {

namespace {

using Action = void (*)(ActionContext&);

struct NamedAction {
    // Only a view of the name is held, so the text must live as long as the table.
    std::string_view name;
    Action run;
};

// Tried in this order; the first exact, case-sensitive match runs.
// clang-format off
const std::array namedActions = {
    NamedAction{actionNames::view, actions::view},
    NamedAction{actionNames::clear, actions::clear},
    NamedAction{actionNames::exit, actions::exit},
    NamedAction{actionNames::print, actions::print},
    NamedAction{actionNames::importCurve, actions::importCurve},
    NamedAction{actionNames::exportCurve, actions::exportCurve},
    NamedAction{actionNames::save, actions::save},
    NamedAction{actionNames::load, actions::load},
    NamedAction{actionNames::roehrig, actions::roehrig},
    NamedAction{actionNames::add3rd, actions::add3rd},
    NamedAction{actionNames::overwrite, actions::overwrite},
    NamedAction{actionNames::rescale, actions::rescale},
    NamedAction{actionNames::si, actions::si},
    NamedAction{actionNames::us, actions::us},
    NamedAction{actionNames::balance, actions::balance},
    NamedAction{actionNames::stacks, actions::stacks},
    NamedAction{actionNames::lscscan, actions::lscscan},
    NamedAction{actionNames::hscscan, actions::hscscan},
    NamedAction{actionNames::lsrscan, actions::lsrscan},
    NamedAction{actionNames::hsrscan, actions::hsrscan},
    NamedAction{actionNames::linear, actions::linear},
};
// clang-format on

struct NamedCurveCommand {
    std::string_view name;
    // Gets the curve number just as curveCommand() received it; the dispatcher does no range
    // check.
    void (*run)(ActionContext&, int curve);
};

// What the legend of window 2 does to one curve (curve_commands.h).
const std::array namedCurveCommands = {
    NamedCurveCommand{curveCommandNames::showHide, curveCommands::showHide},
    NamedCurveCommand{curveCommandNames::rename, curveCommands::rename},
    NamedCurveCommand{curveCommandNames::note, curveCommands::note},
    NamedCurveCommand{curveCommandNames::remove, curveCommands::remove},
    NamedCurveCommand{curveCommandNames::highlight, curveCommands::highlight},
};

// offer.name serves twice: start-up receives it through windowCommandOffers(), and windowCommand()
// compares against it.
struct NamedWindowCommand {
    WindowCommandOffer offer;
    Action run;
};

// One row per window without a number: its command, the entry of window 2's plot menu and
// the main window's keys that run it. Start-up wires the menu entries in this order.
// clang-format off
const std::array namedWindowCommands = {
    NamedWindowCommand{{"forcetable", "Force Table...", nullptr}, windowCommands::forceTable},
    NamedWindowCommand{{"setupfinder", "Find Set-up...", "Ctrl+F"}, windowCommands::setupFinder},
    NamedWindowCommand{{"car", "Car...", "Ctrl+Shift+C"}, windowCommands::car},
    NamedWindowCommand{{"cartarget", "Show Car Target", nullptr}, windowCommands::showCarTarget},
    NamedWindowCommand{{"dampingratio", "Damping Ratio...", nullptr}, windowCommands::dampingRatio},
    NamedWindowCommand{{"savecomparison", "Save Comparison...", "Ctrl+Shift+S"}, windowCommands::saveComparison},
    NamedWindowCommand{{"opencomparison", "Open Comparison...", "Ctrl+Shift+O"}, windowCommands::openComparison},
    NamedWindowCommand{{"report", "Save Report...", nullptr}, windowCommands::saveReport},
};
// clang-format on

// Owned by a window: the subscription ends when the window is deleted.
class FollowsActions : public QObject {
public:
    FollowsActions(QObject& window, Processor::Subscription subscription)
        : QObject(&window), subscription_(std::move(subscription)) {}

private:
    // Destroying this member erases the observer from the processor's map, which is what stops the
    // calls.
    Processor::Subscription subscription_;
};

}  // namespace

// The new object is not lost: its QObject parent, the owner, deletes it.
void followActions(Processor& processor, QObject& owner, Processor::Observer observer) {
    new FollowsActions(owner, processor.afterEachAction(std::move(observer)));
}

// Gives callers a reference they need not check; inside report() the exception becomes a message
// to the user.
platform::Figure& ActionContext::main() const {
    platform::Figure* f = figures.figure(mainWindow);
    if (f == nullptr) {
        throw Error("The main window does not exist.");
    }
    return *f;
}

// State, figures and user interface are kept by reference, so they must outlive the processor; the
// folder is its own copy.
Processor::Processor(SharedState& state, platform::Figures& figures, platform::UserInterface& ui,
                     std::filesystem::path workingFolder)
    : state_(state), figures_(figures), ui_(ui), workingFolder_(std::move(workingFolder)) {}

std::vector<std::string_view> Processor::actionNames() {
    std::vector<std::string_view> names;
    for (const NamedAction& a : namedActions) {
        names.push_back(a.name);
    }
    return names;
}

std::vector<WindowCommandOffer> Processor::windowCommandOffers() {
    std::vector<WindowCommandOffer> offers;
    for (const NamedWindowCommand& c : namedWindowCommands) {
        offers.push_back(c.offer);
    }
    return offers;
}

// An unknown name is thrown inside the guarded work, so it reaches the user the same way as a
// failing command.
void Processor::windowCommand(const std::string& command) {
    report(
        [&] {
            for (const NamedWindowCommand& c : namedWindowCommands) {
                if (c.offer.name == command) {
                    // The this-> is needed: the new local is already in scope in its own
                    // initializer and hides the method.
                    ActionContext context = this->context();
                    c.run(context);
                    return;
                }
            }
            throw Error("There is no window command \"" + command + "\".");
        },
        "The window command \"" + command + "\" failed unexpectedly: ");
}

void Processor::curveCommand(const std::string& command, int curve) {
    report(
        [&] {
            for (const NamedCurveCommand& c : namedCurveCommands) {
                if (c.name == command) {
                    ActionContext context = this->context();
                    preamble(context);
                    c.run(context, curve);
                    return;
                }
            }
            throw Error("There is no curve command \"" + command + "\".");
        },
        "The curve command \"" + command + "\" failed unexpectedly: ");
    // Reached after a failed command too, since it may have changed something before it threw.
    notifyObservers(command);
}

void Processor::openRecent(const platform::RecentFile& file) {
    const std::string name = "open " + shownPath(file.path);
    report(
        [&] {
            ActionContext c = context();
            preamble(c);
            openRecentFile(c, file);
        },
        "Opening " + shownPath(file.path) + " failed unexpectedly: ");
    notifyObservers(name);
}

void Processor::changedOutsideActions(const std::string& what) {
    notifyObservers(what);
}

// Overwrites the stored folders, limits and unit choice on every call, so the work that follows
// sees what the main window shows now.
void Processor::preamble(ActionContext& context) {
    state_.path = workingFolder_;
    state_.directory.set(workingFolder_ / "data" / "");
    state_.xmin.set(parseNumber(context.controls.text(tags::xmin)));
    state_.xmax.set(parseNumber(context.controls.text(tags::xmax)));
    state_.ymin.set(parseNumber(context.controls.text(tags::ymin)));
    state_.ymax.set(parseNumber(context.controls.text(tags::ymax)));
    readUnitButtons(state_, context.controls);
}

// The main window is looked up on each call, so build a context when it is needed instead of
// keeping one. Passing *this lets an action run another through context.processor.
ActionContext Processor::context() {
    return {state_, figures_, ui_, platform::Controls(figures_.figure(mainWindow)), *this};
}

// Reports nothing and calls no observer, so a nested action ends in the single notification of the
// outer one. Update relies on this: with three curves stored and curve 2 chosen, it sets the
// counter from 4 to 2, runs Plot here, and restores 4 before observers look. The preamble runs
// again for the inner action. A name without a row does nothing more.
void Processor::run(const std::string& action) {
    ActionContext c = context();
    preamble(c);
    for (const NamedAction& a : namedActions) {
        if (a.name == action) {
            a.run(c);
            return;
        }
    }
}

void Processor::kavplm_processor(const std::string& action) {
    report([&] { run(action); }, "The action \"" + action + "\" failed unexpectedly: ");
    notifyObservers(action);
}

// The program's own errors are shown with their text as it is; other standard exceptions get the
// lead-in. Both raise the main window before the message appears.
void Processor::report(const std::function<void()>& work, const std::string& unexpected) {
    try {
        work();
    } catch (const Error& e) {
        mainWindowToFront();
        ui_.showError(e.what());
    } catch (const std::exception& e) {
        mainWindowToFront();
        ui_.showError(unexpected + e.what());
    }
}

// Ids only grow and are not reused, so an old subscription cannot erase a newer observer. The map
// is ordered by id: after 0, 1 and 2, ending 1 and subscribing again gives 3, which is called
// last.
Processor::Subscription Processor::afterEachAction(Observer observer) {
    const int id = observers_->next++;
    observers_->byId.emplace(id, std::move(observer));
    return Subscription(observers_, id);
}

void Processor::notifyObservers(const std::string& action) {
    // Ids are collected first because an observer may change the map while it runs; one added
    // during the round is first called in the next.
    std::vector<int> ids;
    for (const auto& [id, observer] : observers_->byId) {
        ids.push_back(id);
    }
    // An observer may end its own or another's subscription (by closing a window): each is
    // looked up again, and called through a copy.
    for (int id : ids) {
        const auto it = observers_->byId.find(id);
        if (it == observers_->byId.end()) {
            continue;
        }
        // Erasing the map entry would destroy the function while it is still running; the copy
        // keeps it alive until it returns.
        const Observer observer = it->second;
        // Each observer has its own guard, so one that fails does not keep the later ones from
        // being called.
        report(
            [&] {
                ActionContext c = context();
                observer(c);
            },
            "A window could not follow the action \"" + action + "\": ");
    }
}

void Processor::mainWindowToFront() {
    // An action that stops early may have raised a plot window over the controls.
    const platform::Figure* main = figures_.figure(mainWindow);
    // A missing or hidden main window is left as it is.
    if (main != nullptr && main->isVisible()) {
        figures_.makeCurrent(mainWindow);
    }
}

}  // namespace kav
