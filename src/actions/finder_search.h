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
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/analysis/setup_finder.h"
#include "core/formats/setup_items.h"
#include "core/synthesis/setup_controls.h"
#include "core/synthesis/valving_data.h"
#include "core/unit_system.h"
#include "windows/setup_finder_window.h"

namespace kav {

// What a finding holds for, besides its target: the main window's hardware fields as typed
// (in the order of setupFields), its velocity range in the units of the search (none for a
// field that held no number), the popups' item lists, and the bleed data file that Plot reads
// afresh, by its size and time of last change (none when it could not be looked at).
struct FinderBasis {
    std::array<std::string, setupFields.size()> hardware;
    UnitSystem units = UnitSystem::US;
    std::optional<double> vmin;
    std::optional<double> vmax;
    SetupPopupItems items;
    std::optional<std::uintmax_t> bleedSize;
    std::optional<std::filesystem::file_time_type> bleedTime;
};

// Everything one search reads, copied before it starts.
struct FinderSearchInput {
    std::shared_ptr<const ValvingMatrix> matrix;
    BleedData bleedData;
    FinderRequest request;
    UnitSystem units = UnitSystem::US;
    FinderBasis basis;
    std::string rangeNote;  // what the message line adds about the range searched, if anything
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
    // Stops the running search; its results, if any come, are dropped and the finding shown
    // before stays.
    void cancel();

    // What the finding shown in the panel was found for; none before the first finding.
    const std::optional<FinderBasis>& shownBasis() const { return shownBasis_; }
    // Called on the user-interface thread after every search's end has been shown.
    void afterEachEnd(std::function<void()> ended) { ended_ = std::move(ended); }
    // Called at the end of a search that found something, before the panel shows it, with what
    // the search read. A cancelled or failed search calls nothing: the finding shown before
    // stays, and with it what it was found for.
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
    std::optional<FinderBasis> shownBasis_;
    std::function<void()> ended_;
};

}  // namespace kav
