#pragma once

// The set-up finder window: which valve, spring and adjuster clicks of the data come closest to
// a target curve. The window holds no shared state and runs no search: the code that opens it
// answers its Search, Cancel, Use and Plot buttons through the callbacks it is given, and
// tells it what to show (the typed rows, the units, a search's progress and its finding).

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis/setup_finder.h"
#include "core/formats/finder_request.h"
#include "core/unit_system.h"
#include "platform/figure.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace kav {

// The window's title, and its name among the open windows.
inline constexpr const char* setupFinderTitle = "Set-up Finder";

// Where the target comes from, in the order of the window's "Target" popup; the car's corners
// ("Car: LF" to "Car: RR") follow the typed forces while a car is open.
enum class FinderTargetKind { imported, dynamometer, storedCurve, typed, car };

// The combination chosen in each branch's list; none for a branch without results.
struct ChosenSetup {
    std::optional<FoundCombination> compression;
    std::optional<FoundCombination> rebound;
};

// What a search found, as the window lists it: each branch's best combinations, the best
// complete set-ups made of them, and the popups' item texts to name the positions by.
struct FinderFinding {
    FinderResult result;
    std::vector<CompleteSetup> complete;
    BranchPopups compression;
    BranchPopups rebound;
};

class SetupFinderPanel;

// What the buttons do, given the panel they belong to.
struct FinderCallbacks {
    std::function<void(SetupFinderPanel&)> search;  // Search pressed while no search runs
    std::function<void(SetupFinderPanel&)> cancel;  // Cancel pressed while one runs
    std::function<void(SetupFinderPanel&, const ChosenSetup&)> use;   // Use pressed
    std::function<void(SetupFinderPanel&, const ChosenSetup&)> plot;  // Plot pressed
    // "Limit to reach" pressed while a finding is shown: search again with the range's upper
    // end cut at the farthest reach of the combinations left out for it.
    std::function<void(SetupFinderPanel&)> limitToReach;
    // The set-up chosen in the lists has changed (a search's end included).
    std::function<void(SetupFinderPanel&, const ChosenSetup&)> chosen;
};

class SetupFinderPanel : public QWidget {
    Q_OBJECT

public:
    explicit SetupFinderPanel(FinderCallbacks callbacks);

    FinderTargetKind targetKind() const;
    int storedCurveNumber() const;
    // The corner of a car target.
    Corner carCorner() const;
    // Offers the car's corners as targets, or takes them away (the car was closed).
    void offerCarTargets(bool offered);
    // Puts `section` at the bottom of the panel.
    void addSection(QWidget* section);
    std::vector<TypedTargetRow> typedRows() const;
    // Puts `rows` into the typed table, one row each, texts as given.
    void setTypedRows(const std::vector<TypedTargetRow>& rows);

    // The units the headers of the typed table and of the lists name. The shown finding is
    // converted to them: its scores are forces, its reaches velocities.
    void setUnitSystem(UnitSystem units);
    UnitSystem unitSystem() const { return units_; }

    // A line under the buttons: what the window is doing, or why it could not search.
    void showMessage(const std::string& text);
    QString message() const;

    // A search has started: Search is greyed out until it ends.
    void showSearching();
    bool searching() const { return searching_; }
    // The share of the running search done, from 0 to 1, or none while it is not known; the
    // progress bar and Cancel show from the first call on.
    void showProgress(std::optional<double> done);
    // The search has ended: the lists show `finding`, found with scores in `units`, in the
    // panel's units; without one (a search cancelled or failed) they keep what they showed.
    // The message line says `message`.
    void showSearchEnd(UnitSystem units, std::optional<FinderFinding> finding,
                       const std::string& message);

    // The finding shown now, in the panel's units (empty before the first search that found
    // one).
    const std::optional<FinderResult>& shownResult() const { return shownResult_; }

    // The shown finding no longer holds for what the main window shows: `line` says for what
    // it was found. The lists are greyed and Use, Plot and "Limit to reach" refuse it until
    // a search ends with a new finding.
    void showStale(const std::string& line);
    bool stale() const { return stale_; }
    // The line that says so; empty while the finding holds.
    QString staleLine() const;

    // The set-up chosen in the lists now.
    ChosenSetup chosenSetup() const;

private:
    void buildTargetRow(QWidget* parent);
    void showFinding(const FinderFinding& finding);
    void setResultHeaders(UnitSystem units);
    void chooseComplete(int row);
    void showReach();
    void setStale(bool stale);

    FinderCallbacks callbacks_;
    UnitSystem units_ = UnitSystem::US;
    bool searching_ = false;
    QComboBox* targetChoice_ = nullptr;
    QSpinBox* curveNumber_ = nullptr;
    QTableWidget* typed_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* message_ = nullptr;
    QTableWidget* compression_ = nullptr;
    QTableWidget* rebound_ = nullptr;
    QTableWidget* complete_ = nullptr;
    QLabel* skipped_ = nullptr;
    QLabel* reach_ = nullptr;
    QPushButton* limitButton_ = nullptr;
    QLabel* staleLine_ = nullptr;
    QPushButton* useButton_ = nullptr;
    QPushButton* plotButton_ = nullptr;
    std::optional<FinderResult> shownResult_;
    std::vector<CompleteSetup> completeSetups_;
    // The finding as the search gave it, in the units it ran in: every switch converts from
    // it, so that switching there and back shows the same numbers.
    std::optional<FinderFinding> found_;
    UnitSystem foundUnits_ = UnitSystem::US;
    bool stale_ = false;
};

// A new "Set-up Finder" window without a number around a SetupFinderPanel; it deletes itself
// when closed. Children of `owner` are closed with it.
platform::Figure* setupFinderWindow(QWidget* owner, FinderCallbacks callbacks);

// The panel of a finder window.
SetupFinderPanel* finderPanel(platform::Figure& window);

}  // namespace kav
