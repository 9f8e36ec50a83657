#pragma once

// The set-up finder's searches, one at a time per window, on Qt's pool of threads with copies
// of everything they read. A search's end comes back on the user-interface thread and is
// shown in the window's panel: its two branches' best combinations merged into the best
// complete set-ups, the scores in the units the search ran in. A window closed meanwhile
// stops the search and is never touched by it.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/analysis/setup_finder.h"
#include "core/synthesis/valving_data.h"
#include "core/unit_system.h"
#include "windows/setup_finder_window.h"

namespace kav {

// Everything one search reads, copied before it starts.
struct FinderSearchInput {
    std::shared_ptr<const ValvingMatrix> matrix;
    BleedData bleedData;
    FinderRequest request;
    UnitSystem units = UnitSystem::US;
};

struct SearchJob;

// The searches of one finder window: made a child of the window, it goes with it.
class FinderSearch : public QObject {
public:
    FinderSearch();
    ~FinderSearch() override;
    FinderSearch(const FinderSearch&) = delete;
    FinderSearch& operator=(const FinderSearch&) = delete;

    // The panel that shows the searches.
    void showIn(SetupFinderPanel& panel) { panel_ = &panel; }

    // Starts a search; nothing happens while one runs.
    void start(FinderSearchInput input);
    bool running() const { return job_ != nullptr; }
    // Stops the running search; its results, if any come, are dropped.
    void cancel();

    // Called at a search's end, before the panel shows it, with what the search read when its
    // finding is shown, or null when none is (cancelled or failed).
    using EndObserver = std::function<void(std::shared_ptr<const FinderSearchInput>)>;
    void onEnd(EndObserver observer) { onEnd_ = std::move(observer); }

private:
    void finish(const std::shared_ptr<SearchJob>& job);
    void showProgress();
    void detach();

    QPointer<SetupFinderPanel> panel_;
    EndObserver onEnd_;
    std::shared_ptr<SearchJob> job_;
    QTimer progressTimer_;
    QElapsedTimer elapsed_;
};

}  // namespace kav
