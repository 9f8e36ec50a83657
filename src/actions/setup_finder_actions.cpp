#include <QEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "actions/corner_design_search.h"
#include "actions/curve_plotting.h"
#include "actions/damper_controls.h"
#include "actions/finder_plotting.h"
#include "actions/finder_search.h"
#include "actions/processor.h"
#include "actions/units_in_force.h"
#include "actions/window_commands.h"
#include "core/analysis/finder_report.h"
#include "core/display/limit_conversion.h"
#include "core/error.h"
#include "core/formats/finder_request.h"
#include "core/formats/valving_files.h"
#include "core/numeric.h"
#include "core/text/shown_text.h"
#include "windows/corner_design_list.h"
#include "windows/finder_plot.h"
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

const CarFile& openCar(const SharedState& s) {
    if (!s.car) {
        throw Error(
            "No car is open: open a car file or start a new car in the window Car (Car... in "
            "window 2's menu, or Ctrl+Shift+C) first.");
    }
    return *s.car;
}

// A car's target is read at velocities from vmin up, where a damper moves one way only.
void checkCarRange(const TypedLimits& range, UnitSystem units) {
    if (range.xmin < 0.0) {
        throw Error("The car's targets are read from vmin to vmax, and vmin is " +
                    limitText(range.xmin) + " " + velocityUnit(units) + ": set vmin to 0 or more.");
    }
}

// The corner's target forces at the velocities a car target is read at on the command line.
FinderTarget carTarget(const SharedState& s, Corner corner, UnitSystem units,
                       const TypedLimits& range) {
    const Car& car = openCar(s).car;
    checkCarRange(range, units);
    return targetOfCar(car, corner, units, range.xmin, range.xmax);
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
        case FinderTargetKind::car:
            return {carTarget(s, panel.carCorner(), units, range),
                    std::string("the car's target for ") + cornerName(panel.carCorner())};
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

// What the main window shows now that a finding depends on.
FinderBasis currentBasis(const SharedState& s, const platform::Controls& controls) {
    FinderBasis b;
    for (std::size_t i = 0; i < setupFields.size(); ++i) {
        b.hardware[i] = controls.text(setupFields[i].tag);
    }
    b.units = unitSystemInForce(controls);
    b.vmin = parseNumber(controls.text(tags::xmin));
    b.vmax = parseNumber(controls.text(tags::xmax));
    b.items = popupItems(controls);
    const std::filesystem::path bleed = s.path / BleedData::fileName;
    std::error_code error;
    if (const std::uintmax_t size = std::filesystem::file_size(bleed, error); !error) {
        b.bleedSize = size;
    }
    if (const auto time = std::filesystem::last_write_time(bleed, error); !error) {
        b.bleedTime = time;
    }
    return b;
}

// A velocity limit of `from` in the units of `to`, converted as the unit buttons convert it.
double velocityIn(double value, UnitSystem from, UnitSystem to) {
    if (from == to) {
        return value;
    }
    return to == UnitSystem::SI ? velocityLimitToSi(value) : velocityLimitToUs(value);
}

// Two limits are the same when they differ by no more than the last digits of a conversion
// there and back.
bool sameLimit(std::optional<double> a, std::optional<double> b) {
    if (!a || !b) {
        return !a && !b;
    }
    return std::abs(*a - *b) <= 1e-9 * std::max({1.0, std::abs(*a), std::abs(*b)});
}

// What a finding found for `was` was found for, in words, where the main window now shows
// `now` instead: "the motion ratio 1", "the velocity range 0 to 10 inches/s", ...; none when
// nothing it depends on has changed.
std::vector<std::string> changesSince(const FinderBasis& was, const FinderBasis& now) {
    std::vector<std::string> changes;
    for (std::size_t i = 0; i < setupFields.size(); ++i) {
        if (was.hardware[i] != now.hardware[i]) {
            changes.push_back(std::string(setupFields[i].meaning) + " " +
                              shownText(was.hardware[i]));
        }
    }
    const auto converted = [&](std::optional<double> v) -> std::optional<double> {
        return v ? std::optional(velocityIn(*v, now.units, was.units)) : std::nullopt;
    };
    if (!sameLimit(was.vmin, converted(now.vmin)) || !sameLimit(was.vmax, converted(now.vmax))) {
        const auto shown = [&](std::optional<double> v) {
            return v ? limitText(velocityIn(*v, was.units, now.units)) : std::string("?");
        };
        changes.push_back("the velocity range " + shown(was.vmin) + " to " + shown(was.vmax) + " " +
                          velocityUnit(now.units));
    }
    if (was.items.lists != now.items.lists) {
        changes.push_back("the popups' item lists of then");
    }
    if (was.bleedSize != now.bleedSize || was.bleedTime != now.bleedTime) {
        changes.push_back(std::string("the bleed data of then (") + BleedData::fileName +
                          " has changed since)");
    }
    return changes;
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out += i + 1 == parts.size() ? " and " : ", ";
        }
        out += parts[i];
    }
    return out;
}

// Marks the shown finding stale when something it depends on has changed since its search;
// true when it is stale (now or already).
bool markIfStale(const SharedState& s, const platform::Figures& figures, SetupFinderPanel& panel,
                 const FinderSearch& searches) {
    if (panel.stale()) {
        return true;
    }
    if (!panel.shownResult() || !searches.shownBasis()) {
        return false;
    }
    const std::vector<std::string> changes =
        changesSince(*searches.shownBasis(), currentBasis(s, mainControls(figures)));
    if (changes.empty()) {
        return false;
    }
    panel.showStale("These results were found for " + listed(changes) + "; search again.");
    return true;
}

// Everything the search needs, copied now: the shared state may change while it runs. With
// `cutAt` the range's upper end is cut there (in the units in force).
FinderSearchInput searchInput(const SharedState& s, const platform::Figures& figures,
                              SetupFinderPanel& panel, std::optional<double> cutAt = {}) {
    const platform::Controls controls = mainControls(figures);
    const UnitSystem units = unitSystemInForce(controls);
    showUnits(panel, units);
    TypedLimits limits = typedLimits(controls);
    std::string rangeNote;
    if (cutAt) {
        if (!(*cutAt > limits.xmin)) {
            throw Error("The farthest reach, " + reachText(*cutAt) + " " + velocityUnit(units) +
                        ", is not above vmin " + limitText(limits.xmin) +
                        ": lower vmin to rank the combinations that stop there.");
        }
        limits.xmax = std::min(limits.xmax, *cutAt);
        rangeNote = " Up to " + limitText(limits.xmax) + " " + velocityUnit(units) +
                    ", the farthest reach; vmax stays as the main window shows it.";
    }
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
    input.basis = currentBasis(s, controls);
    input.rangeNote = std::move(rangeNote);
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

// Puts the chosen branches' items into the main window's popups.
void putIntoPopups(const platform::Figures& figures, const ChosenSetup& chosen) {
    platform::Controls controls = mainControls(figures);
    if (chosen.compression) {
        setBranch(controls, compressionChoices, *chosen.compression);
    }
    if (chosen.rebound) {
        setBranch(controls, reboundChoices, *chosen.rebound);
    }
}

// Puts the chosen set-up into the main window's popups; false (with a message) when none is
// chosen or the finding no longer holds for the main window. `refused` starts that message
// ("Not used").
bool useSetup(const SharedState& s, const platform::Figures& figures, SetupFinderPanel& panel,
              const FinderSearch& searches, const ChosenSetup& chosen, const char* refused) {
    if (!chosen.compression && !chosen.rebound) {
        panel.showMessage("No set-up is chosen: search first, then choose one in the lists.");
        return false;
    }
    if (markIfStale(s, figures, panel, searches)) {
        // "Not used: these results were found for ...; search again."
        QString line = panel.staleLine();
        if (!line.isEmpty()) {
            line[0] = line[0].toLower();
        }
        panel.showMessage(std::string(refused) + ": " + line.toStdString());
        return false;
    }
    putIntoPopups(figures, chosen);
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
    c.use = [&state, &figures, &searches](SetupFinderPanel& panel, const ChosenSetup& chosen) {
        useSetup(state, figures, panel, searches, chosen, "Not used");
    };
    c.plot = [&state, &figures, &processor, &searches](SetupFinderPanel& panel,
                                                       const ChosenSetup& chosen) {
        if (useSetup(state, figures, panel, searches, chosen, "Not plotted")) {
            processor.kavplm_processor(actionNames::view);
        }
    };
    c.limitToReach = [&state, &figures, &searches](SetupFinderPanel& panel) {
        try {
            // The finding in the units in force first: the cut is read in them.
            showUnits(panel, unitSystemInForce(mainControls(figures)));
            if (markIfStale(state, figures, panel, searches) || !panel.shownResult()) {
                throw Error(
                    "The results no longer hold for the main window: search again, then limit "
                    "to reach if combinations are still left out.");
            }
            searches.start(
                searchInput(state, figures, panel, reachCut(limitToReach(*panel.shownResult()))));
        } catch (const Error& e) {
            panel.showMessage(e.what());
        }
    };
    return c;
}

// Looks whether the finding still holds whenever the engineer comes back to the finder
// window: a field typed in the main window runs no action.
class StaleCheckOnActivation : public QObject {
public:
    StaleCheckOnActivation(QObject& window, std::function<void()> check)
        : QObject(&window), check_(std::move(check)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            check_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> check_;
};

// The four corners' searches of the open car, everything copied now.
CornerDesignInput designInput(const SharedState& s, const platform::Figures& figures) {
    const Car& car = openCar(s).car;
    const platform::Controls controls = mainControls(figures);
    const UnitSystem units = unitSystemInForce(controls);
    const TypedLimits limits = typedLimits(controls);
    checkCarRange(limits, units);
    CornerDesignInput input;
    input.requests = carRequests(popupItems(controls), readDamperControls(controls), units, car,
                                 limits.xmin, limits.xmax, listedPerBranch);
    input.bleedData = loadBleedData(s.path / BleedData::fileName);
    input.matrix = std::make_shared<const ValvingMatrix>(s.matrix);
    input.units = units;
    return input;
}

CornerDesignCallbacks designCallbacks(ActionContext& context, CornerDesignSearch& designs) {
    SharedState& state = context.state;
    platform::Figures& figures = context.figures;
    CornerDesignCallbacks c;
    c.design = [&state, &figures, &designs](CornerDesignList& list) {
        try {
            designs.start(designInput(state, figures));
        } catch (const Error& e) {
            list.showMessage(e.what());
        }
    };
    c.cancel = [&designs](CornerDesignList&) { designs.cancel(); };
    // The design was made for the car and the range of its own search, which its list shows.
    c.use = [&figures](CornerDesignList& list, const CornerDesign& corner) {
        putIntoPopups(figures, {corner.best->compression, corner.best->rebound});
        list.showMessage(std::string("The set-up of ") + cornerName(corner.corner) +
                         " is in the main window's popups.");
    };
    return c;
}

// The finder's own plot and the design of the four corners, below the lists.
struct CarSections {
    QPointer<FinderPlotting> plotting;
    QPointer<CornerDesignList> corners;
};

CarSections addCarSections(ActionContext& context, platform::Figure& window,
                           SetupFinderPanel& panel, std::unique_ptr<FinderPlotting> plotting) {
    platform::Figure* plot = finderPlot(context.ui);
    panel.addSection(plot);
    plotting->drawIn(*plot);
    auto designs = std::make_unique<CornerDesignSearch>();
    auto* corners = new CornerDesignList(designCallbacks(context, *designs));
    panel.addSection(corners);
    designs->showIn(*corners);
    designs.release()->setParent(&window);
    CarSections sections{plotting.get(), corners};
    plotting.release()->setParent(&window);
    return sections;
}

// The car's corners offered as targets and for a design while a car is open; the scores and
// the plot in the units in force.
void showCar(const CarSections& sections, SetupFinderPanel& panel, const SharedState& s,
             UnitSystem units) {
    panel.offerCarTargets(s.car.has_value());
    if (sections.corners) {
        sections.corners->setCarOpen(s.car.has_value());
        sections.corners->setUnitSystem(units);
    }
    if (sections.plotting) {
        sections.plotting->redraw(units);
    }
}

// A new finder window owned by the main window, its searches with it, its typed table
// following the unit buttons after every action (a switch that the unit action refuses has
// put the buttons back by then).
platform::Figure* newSetupFinderWindow(ActionContext& context) {
    auto searches = std::make_unique<FinderSearch>();
    auto plotting = std::make_unique<FinderPlotting>();
    FinderCallbacks c = callbacks(context, *searches);
    c.chosen = [drawing = QPointer<FinderPlotting>(plotting.get())](SetupFinderPanel& panel,
                                                                    const ChosenSetup& chosen) {
        if (drawing) {
            drawing->choose(chosen, panel.unitSystem());
        }
    };
    searches->onEnd([drawing = QPointer<FinderPlotting>(plotting.get())](
                        std::shared_ptr<const FinderSearchInput> input) {
        if (drawing) {
            drawing->showSearch(std::move(input));
        }
    });
    platform::Figure* window = setupFinderWindow(&context.main(), std::move(c));
    SetupFinderPanel& panel = *finderPanel(*window);
    searches->showIn(panel);
    FinderSearch* search = searches.release();
    search->setParent(window);
    panel.setTypedRows(defaultTypedRows(panel.unitSystem()));
    const CarSections sections = addCarSections(context, *window, panel, std::move(plotting));
    showCar(sections, panel, context.state, unitSystemInForce(context.controls));
    const QPointer<SetupFinderPanel> shown = &panel;
    SharedState& state = context.state;
    platform::Figures& figures = context.figures;
    // The finding is looked at after every search's end (the main window may have changed
    // while it ran), after every action and whenever the window is activated.
    const auto check = [shown, search, &state, &figures] {
        if (shown) {
            markIfStale(state, figures, *shown, *search);
        }
    };
    search->afterEachEnd(check);
    new StaleCheckOnActivation(*window, check);
    followActions(context.processor, *window, [shown, sections, check](ActionContext& ac) {
        if (shown) {
            const UnitSystem units = unitSystemInForce(ac.controls);
            showUnits(*shown, units);
            showCar(sections, *shown, ac.state, units);
            check();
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
