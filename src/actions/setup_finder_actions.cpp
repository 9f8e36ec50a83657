#include <array>
#include <memory>
#include <string>
#include <utility>

#include "actions/curve_plotting.h"
#include "actions/damper_controls.h"
#include "actions/finder_search.h"
#include "actions/processor.h"
#include "actions/units_in_force.h"
#include "actions/window_commands.h"
#include "core/display/limit_conversion.h"
#include "core/error.h"
#include "core/formats/finder_request.h"
#include "core/formats/valving_files.h"
#include "windows/main_window_tags.h"
#include "windows/setup_finder_window.h"

namespace kav::windowCommands {

namespace {

constexpr std::size_t listedPerBranch = 10;

platform::Controls mainControls(const platform::Figures& figures) {
    return platform::Controls(figures.figure(mainWindow));
}

// Start-up leaves one row of zeros in `import` until a table is imported.
bool nothingImported(const TextTable& import) {
    for (double v : import.values()) {
        if (v != 0.0) {
            return false;
        }
    }
    return import.rows() <= 1;
}

FinderTarget importedTarget(const SharedState& s) {
    if (nothingImported(s.import) || s.import.cols() < 3) {
        throw Error("No curve has been imported: press Import first, or choose another target.");
    }
    return targetOfTable(s.import);
}

FinderTarget dynamometerTarget(const SharedState& s) {
    if (s.Cvel.empty() && s.Rvel.empty()) {
        throw Error(
            "No dynamometer run has been read: press Roehrig first, or choose another "
            "target.");
    }
    return targetOfCurves(s.Cvel, s.Cforce, s.Rvel, s.Rforce);
}

FinderTarget storedTarget(const SharedState& s, int number, UnitSystem units,
                          const TypedLimits& range) {
    if (number < 1 || number >= s.counter || number > int(s.plotdata.size())) {
        throw Error("There is no curve " + std::to_string(number) + ": " +
                    std::to_string(s.counter - 1) + " curves are stored.");
    }
    const WheelCurve w = wheelCurve(s.curve(number), UnitFactors::of(units));
    return targetOfCurvesAt(w.compression_velocity, w.compression_force, w.rebound_velocity,
                            w.rebound_force, range.xmin, range.xmax, curveTargetVelocities);
}

FinderTarget typedTarget(const SetupFinderPanel& panel) {
    FinderTarget t = targetOfTypedRows(panel.typedRows());
    if (t.compression.empty() && t.rebound.empty()) {
        throw Error(
            "No force is typed: type the compression or rebound forces wanted at the "
            "velocities of the table.");
    }
    return t;
}

// The target the panel names, and what to call it in messages.
std::pair<FinderTarget, std::string> chosenTarget(const SharedState& s,
                                                  const SetupFinderPanel& panel, UnitSystem units,
                                                  const TypedLimits& range) {
    switch (panel.targetKind()) {
        case FinderTargetKind::imported:
            return {importedTarget(s), "the imported curve"};
        case FinderTargetKind::dynamometer:
            return {dynamometerTarget(s), "the dynamometer run"};
        case FinderTargetKind::storedCurve:
            return {storedTarget(s, panel.storedCurveNumber(), units, range),
                    "curve " + std::to_string(panel.storedCurveNumber())};
        case FinderTargetKind::typed:
            break;
    }
    return {typedTarget(panel), "the typed forces"};
}

SetupPopupItems popupItems(const platform::Controls& controls) {
    SetupPopupItems items;
    for (std::size_t i = 0; i < setupPopups.size(); ++i) {
        items.lists[i] = controls.items(setupPopups[i].tag);
    }
    return items;
}

// The typed table and the headers in `units`: typed numbers are converted when the system
// changes.
void showUnits(SetupFinderPanel& panel, UnitSystem units) {
    if (units != panel.unitSystem()) {
        panel.setTypedRows(convertTypedRows(panel.typedRows(), panel.unitSystem(), units));
    }
    panel.setUnitSystem(units);
}

// Everything the search needs, copied now: the shared state may change while it runs.
FinderSearchInput searchInput(const SharedState& s, const platform::Figures& figures,
                              SetupFinderPanel& panel) {
    const platform::Controls controls = mainControls(figures);
    const UnitSystem units = unitSystemInForce(controls);
    showUnits(panel, units);
    const TypedLimits limits = typedLimits(controls);
    auto [target, name] = chosenTarget(s, panel, units, limits);
    if (targetInRange(target.compression, limits.xmin, limits.xmax).empty() &&
        targetInRange(target.rebound, limits.xmin, limits.xmax).empty()) {
        throw Error("No point of " + name + " lies between vmin " + limitText(limits.xmin) +
                    " and vmax " + limitText(limits.xmax) + " " + velocityUnit(units) +
                    ": widen the velocity range or choose another target.");
    }
    FinderSearchInput input;
    input.request = finderRequest(popupItems(controls), readDamperControls(controls), units,
                                  std::move(target), limits.xmin, limits.xmax, listedPerBranch);
    input.bleedData = loadBleedData(s.path / BleedData::fileName);
    input.matrix = std::make_shared<const ValvingMatrix>(s.matrix);
    input.units = units;
    return input;
}

// The main window's popup of each position of a found combination, in its order (valve,
// spring, high-speed and low-speed adjuster), taken from the set-up controls table.
using BranchChoices = std::array<PopupChoice DamperSetup::*, 4>;
constexpr BranchChoices compressionChoices{&DamperSetup::compressionValve,
                                           &DamperSetup::compressionSpring, &DamperSetup::hsc,
                                           &DamperSetup::lsc};
constexpr BranchChoices reboundChoices{&DamperSetup::reboundValve, &DamperSetup::reboundSpring,
                                       &DamperSetup::hsr, &DamperSetup::lsr};

constexpr const char* popupTag(PopupChoice DamperSetup::*choice) {
    for (const SetupPopupControl& row : setupPopups) {
        if (row.choice == choice) {
            return row.tag;
        }
    }
    return nullptr;
}

constexpr bool inTheTable(const BranchChoices& choices) {
    for (PopupChoice DamperSetup::*choice : choices) {
        if (popupTag(choice) == nullptr) {
            return false;
        }
    }
    return true;
}
static_assert(inTheTable(compressionChoices) && inTheTable(reboundChoices));

void setBranch(platform::Controls& controls, const BranchChoices& choices,
               const FoundCombination& c) {
    const int positions[] = {c.valve, c.spring, c.highSpeed, c.lowSpeed};
    for (std::size_t i = 0; i < choices.size(); ++i) {
        controls.setPosition(popupTag(choices[i]), positions[i]);
    }
}

// Puts the chosen set-up into the main window's popups; false (with a message) when none is
// chosen.
bool useSetup(const platform::Figures& figures, SetupFinderPanel& panel,
              const ChosenSetup& chosen) {
    if (!chosen.compression && !chosen.rebound) {
        panel.showMessage("No set-up is chosen: search first, then choose one in the lists.");
        return false;
    }
    platform::Controls controls = mainControls(figures);
    if (chosen.compression) {
        setBranch(controls, compressionChoices, *chosen.compression);
    }
    if (chosen.rebound) {
        setBranch(controls, reboundChoices, *chosen.rebound);
    }
    return true;
}

FinderCallbacks callbacks(ActionContext& context, FinderSearch& searches) {
    SharedState& state = context.state;
    platform::Figures& figures = context.figures;
    Processor& processor = context.processor;
    FinderCallbacks c;
    c.search = [&state, &figures, &searches](SetupFinderPanel& panel) {
        try {
            searches.start(searchInput(state, figures, panel));
        } catch (const Error& e) {
            panel.showMessage(e.what());
        }
    };
    c.cancel = [&searches](SetupFinderPanel&) { searches.cancel(); };
    c.use = [&figures](SetupFinderPanel& panel, const ChosenSetup& chosen) {
        useSetup(figures, panel, chosen);
    };
    c.plot = [&figures, &processor](SetupFinderPanel& panel, const ChosenSetup& chosen) {
        if (useSetup(figures, panel, chosen)) {
            processor.kavplm_processor(actionNames::view);
        }
    };
    return c;
}

// A new finder window owned by the main window, its searches with it, its typed table
// following the unit buttons after every action (a switch that the unit action refuses has
// put the buttons back by then).
platform::Figure* newSetupFinderWindow(ActionContext& context) {
    auto searches = std::make_unique<FinderSearch>();
    platform::Figure* window = setupFinderWindow(&context.main(), callbacks(context, *searches));
    SetupFinderPanel& panel = *finderPanel(*window);
    searches->showIn(panel);
    searches.release()->setParent(window);
    panel.setTypedRows(defaultTypedRows(panel.unitSystem()));
    const QPointer<SetupFinderPanel> shown = &panel;
    followActions(context.processor, *window, [shown](ActionContext& c) {
        if (shown) {
            showUnits(*shown, unitSystemInForce(c.controls));
        }
    });
    return window;
}

}  // namespace

void setupFinder(ActionContext& context) {
    // Read first: units that cannot be read open no window.
    const UnitSystem units = unitSystemInForce(context.controls);
    platform::Figure* window = context.figures.named(setupFinderTitle);
    if (window == nullptr) {
        window = &context.figures.keep(setupFinderTitle, newSetupFinderWindow(context));
    }
    showUnits(*finderPanel(*window), units);
    window->toFront();
}

}  // namespace kav::windowCommands
