#include "actions/processor.h"

#include <array>
#include <exception>

#include "actions/actions.h"
#include "actions/units_in_force.h"
#include "core/error.h"

namespace kav {

namespace {

using Action = void (*)(ActionContext&);

struct NamedAction {
    std::string_view name;
    Action run;
};

// Tried in this order; the first exact, case-sensitive match runs.
// clang-format off
const std::array namedActions = {
    NamedAction{"view", actions::view},
    NamedAction{"clear", actions::clear},
    NamedAction{"exit", actions::exit},
    NamedAction{"print", actions::print},
    NamedAction{"import", actions::importCurve},
    NamedAction{"export", actions::exportCurve},
    NamedAction{"save", actions::save},
    NamedAction{"load", actions::load},
    NamedAction{"roehrig", actions::roehrig},
    NamedAction{"add3rd", actions::add3rd},
    NamedAction{"overwrite", actions::overwrite},
    NamedAction{"rescale", actions::rescale},
    NamedAction{"si", actions::si},
    NamedAction{"us", actions::us},
    NamedAction{"balance", actions::balance},
    NamedAction{"stacks", actions::stacks},
    NamedAction{"lscscan", actions::lscscan},
    NamedAction{"hscscan", actions::hscscan},
    NamedAction{"lsrscan", actions::lsrscan},
    NamedAction{"hsrscan", actions::hsrscan},
    NamedAction{"linear", actions::linear},
};
// clang-format on

}  // namespace

platform::Figure& ActionContext::main() const {
    platform::Figure* f = figures.figure(mainWindow);
    if (f == nullptr) {
        throw Error("The main window does not exist.");
    }
    return *f;
}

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

void Processor::preamble(ActionContext& context) {
    state_.path = workingFolder_;
    state_.directory.set(workingFolder_ / "data" / "");
    state_.xmin.set(parseNumber(context.controls.text("xmin")));
    state_.xmax.set(parseNumber(context.controls.text("xmax")));
    state_.ymin.set(parseNumber(context.controls.text("ymin")));
    state_.ymax.set(parseNumber(context.controls.text("ymax")));
    readUnitButtons(state_, context.controls);
}

void Processor::run(const std::string& action) {
    ActionContext context{state_, figures_, ui_, platform::Controls(figures_.figure(mainWindow)),
                          *this};
    preamble(context);
    for (const NamedAction& a : namedActions) {
        if (a.name == action) {
            a.run(context);
            return;
        }
    }
}

void Processor::kavplm_processor(const std::string& action) {
    try {
        run(action);
    } catch (const Error& e) {
        mainWindowToFront();
        ui_.showError(e.what());
    } catch (const std::exception& e) {
        mainWindowToFront();
        ui_.showError(std::string("The action \"") + action +
                      "\" failed unexpectedly: " + e.what());
    }
}

void Processor::mainWindowToFront() {
    // An action that stops early may have raised a plot window over the controls.
    const platform::Figure* main = figures_.figure(mainWindow);
    if (main != nullptr && main->isVisible()) {
        figures_.makeCurrent(mainWindow);
    }
}

}  // namespace kav
