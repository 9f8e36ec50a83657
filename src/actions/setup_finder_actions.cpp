#include "actions/setup_finder_actions.h"
#include "actions/units_in_force.h"

#include <QAbstractButton>
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "actions/action_context.h"
#include "actions/curve_plotting.h"
#include "actions/damper_controls.h"
#include "core/display/limit_conversion.h"
#include "core/error.h"
#include "core/formats/finder_request.h"
#include "core/formats/valving_files.h"
#include "windows/setup_finder_window.h"

namespace kav {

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

// Everything the search needs, copied now: the shared state may change while it runs.
FinderSearchInput searchInput(const SharedState& s, const platform::Figures& figures,
                              SetupFinderPanel& panel) {
    const platform::Controls controls = mainControls(figures);
    const UnitSystem units = unitSystemShown(controls);
    panel.setUnitSystem(units);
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

void setBranch(platform::Controls& controls, const std::array<const char*, 4>& tags,
               const FoundCombination& c) {
    controls.setPosition(tags[0], c.valve);
    controls.setPosition(tags[1], c.spring);
    controls.setPosition(tags[2], c.highSpeed);
    controls.setPosition(tags[3], c.lowSpeed);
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
        setBranch(controls, {"CompressionValve", "CompressionSpring", "HSC", "LSC"},
                  *chosen.compression);
    }
    if (chosen.rebound) {
        setBranch(controls, {"ReboundValve", "ReboundSpring", "HSR", "LSR"}, *chosen.rebound);
    }
    return true;
}

FinderCallbacks callbacks(SharedState& state, platform::Figures& figures, ActionSink sink) {
    FinderCallbacks c;
    c.search = [&state, &figures](SetupFinderPanel& panel) {
        try {
            panel.startSearch(searchInput(state, figures, panel));
        } catch (const Error& e) {
            panel.showMessage(e.what());
        }
    };
    c.use = [&figures](SetupFinderPanel& panel, const ChosenSetup& chosen) {
        useSetup(figures, panel, chosen);
    };
    c.plot = [&figures, sink = std::move(sink)](SetupFinderPanel& panel,
                                                const ChosenSetup& chosen) {
        if (useSetup(figures, panel, chosen)) {
            sink("view");
        }
    };
    return c;
}

// The typed table follows the unit buttons while the window is open. Queued: a switch that
// the unit action refuses puts the buttons back before the panel reads them.
void followUnitButtons(const platform::Figures& figures, QWidget& main, SetupFinderPanel& panel) {
    auto* metric = main.findChild<QAbstractButton*>("SIUnits");
    if (metric == nullptr) {
        return;
    }
    QObject::connect(
        metric, &QAbstractButton::toggled, &panel,
        [&figures, &panel] { panel.setUnitSystem(unitSystemShown(mainControls(figures))); },
        Qt::QueuedConnection);
}

}  // namespace

platform::Figure* openSetupFinder(SharedState& state, platform::Figures& figures, ActionSink sink) {
    platform::Figure* main = figures.figure(mainWindow);
    auto* window = main->findChild<platform::Figure*>("SetupFinder", Qt::FindDirectChildrenOnly);
    if (window == nullptr) {
        window = setupFinderWindow(main, callbacks(state, figures, std::move(sink)));
        followUnitButtons(figures, *main, *finderPanel(*window));
    }
    finderPanel(*window)->setUnitSystem(unitSystemShown(mainControls(figures)));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace kav
