#pragma once

// The set-up finder window: which valve, spring and adjuster clicks of the data come closest to
// a target curve. The window holds no shared state: the code that opens it answers its Search,
// Use and Plot buttons through the callbacks it is given. The search itself runs on threads of
// its own with copies of everything it needs; its results come back to the window on the
// user-interface thread, and a window closed meanwhile stops it and is never touched by it.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis/setup_finder.h"
#include "core/formats/finder_request.h"
#include "core/synthesis/valving_data.h"
#include "core/unit_system.h"
#include "platform/figure.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace kav {

// Where the target comes from, in the order of the window's "Target" popup.
enum class FinderTargetKind { imported, dynamometer, storedCurve, typed };

// Everything one search reads, copied before it starts.
struct FinderSearchInput {
    std::shared_ptr<const ValvingMatrix> matrix;
    BleedData bleedData;
    FinderRequest request;
    UnitSystem units = UnitSystem::US;
};

// The combination chosen in each branch's list; none for a branch without results.
struct ChosenSetup {
    std::optional<FoundCombination> compression;
    std::optional<FoundCombination> rebound;
};

class SetupFinderPanel;

// What the buttons do, given the panel they belong to.
struct FinderCallbacks {
    std::function<void(SetupFinderPanel&)> search;  // Search pressed while no search runs
    std::function<void(SetupFinderPanel&, const ChosenSetup&)> use;   // Use pressed
    std::function<void(SetupFinderPanel&, const ChosenSetup&)> plot;  // Plot pressed
};

struct SearchJob;

class SetupFinderPanel : public QWidget {
    Q_OBJECT

public:
    explicit SetupFinderPanel(FinderCallbacks callbacks);
    ~SetupFinderPanel() override;
    SetupFinderPanel(const SetupFinderPanel&) = delete;
    SetupFinderPanel& operator=(const SetupFinderPanel&) = delete;

    FinderTargetKind targetKind() const;
    int storedCurveNumber() const;
    std::vector<TypedTargetRow> typedRows() const;

    // The units of the typed table's headers and numbers; typed numbers are converted when
    // the system changes.
    void setUnitSystem(UnitSystem units);
    UnitSystem unitSystem() const { return units_; }

    // A line under the buttons: what the window is doing, or why it could not search.
    void showMessage(const std::string& text);
    QString message() const;

    // Starts a search; the lists fill when it ends. Nothing happens while one runs.
    void startSearch(FinderSearchInput input);
    bool searching() const { return job_ != nullptr; }
    // Stops the running search; its results, if any come, are dropped.
    void cancelSearch();

    // The finding shown now (empty before the first search and after a cancelled one).
    const std::optional<FinderResult>& shownResult() const { return shown_; }

    // The set-up chosen in the lists now.
    ChosenSetup chosenSetup() const;

private:
    void buildTargetRow(QWidget* parent);
    void finishSearch(const std::shared_ptr<SearchJob>& job);
    void showProgress();
    // The lists of `found`; empty lists for none.
    void showResult(const FinderResult* found, const FinderSearchInput& input);
    void setResultHeaders(UnitSystem units);
    void chooseComplete(int row);
    void detachJob();

    FinderCallbacks callbacks_;
    UnitSystem units_ = UnitSystem::US;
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
    QPushButton* useButton_ = nullptr;
    QPushButton* plotButton_ = nullptr;
    std::shared_ptr<SearchJob> job_;
    QTimer progressTimer_;
    QElapsedTimer elapsed_;
    std::optional<FinderResult> shown_;
    std::vector<CompleteSetup> completeSetups_;
};

// A new "Set-up Finder" window without a number around a SetupFinderPanel; it deletes itself
// when closed. Children of `owner` are closed with it.
platform::Figure* setupFinderWindow(QWidget* owner, FinderCallbacks callbacks);

// The panel of a finder window.
SetupFinderPanel* finderPanel(platform::Figure& window);

}  // namespace kav
