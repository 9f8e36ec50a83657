#include "actions/finder_search.h"

#include <QThreadPool>
#include <exception>
#include <mutex>
#include <string>
#include <utility>

namespace kav {

// One search on its own thread. The FinderSearch that started it is `receiver` until it goes:
// the thread reports the end only while holding `mutex` and only to a receiver that is still
// there, and the receiver clears it under the same mutex before it is destroyed.
struct SearchJob {
    FinderSearchInput input;
    FinderProgress progress;
    FinderResult result;
    std::string failure;
    bool cancelledByUser = false;  // touched on the user-interface thread only
    std::mutex mutex;
    FinderSearch* receiver = nullptr;
};

namespace {

constexpr int progressDelayMs = 200;  // searches shorter than this show no progress
constexpr int progressTickMs = 50;
constexpr std::size_t completeCount = 10;

// What the message line adds about a branch that was not searched or ranked nothing.
std::string unsearched(const FinderResult& r) {
    std::string text;
    for (const auto& [finding, name] :
         {std::pair{&r.compression, "compression"}, std::pair{&r.rebound, "rebound"}}) {
        if (finding->targetPoints == 0) {
            text += std::string(" No ") + name +
                    " search: its target has no point between vmin and vmax.";
        } else if (finding->ranked == 0) {
            text += std::string(" No ") + name +
                    " combination is ranked: the lines under the lists say why.";
        }
    }
    return text;
}

FinderFinding findingOf(const SearchJob& job) {
    return {job.result, bestCompleteSetups(job.result, completeCount),
            job.input.request.compression, job.input.request.rebound};
}

}  // namespace

FinderSearch::FinderSearch() {
    progressTimer_.setInterval(progressTickMs);
    connect(&progressTimer_, &QTimer::timeout, this, [this] { showProgress(); });
}

FinderSearch::~FinderSearch() {
    detach();
}

void FinderSearch::start(FinderSearchInput input) {
    if (running()) {
        return;
    }
    auto job = std::make_shared<SearchJob>();
    job->input = std::move(input);
    job->receiver = this;
    job_ = job;
    if (panel_) {
        panel_->showSearching();
    }
    elapsed_.start();
    progressTimer_.start();
    // On Qt's pool of threads, which the application waits for when it ends: a search still
    // running then (cancelled with its window) never outlives the program's data.
    QThreadPool::globalInstance()->start([job] {
        try {
            job->result = findSetups(*job->input.matrix, job->input.bleedData, job->input.request,
                                     &job->progress);
        } catch (const std::exception& e) {
            job->failure = e.what();
        }
        const std::lock_guard lock(job->mutex);
        if (FinderSearch* search = job->receiver) {
            QMetaObject::invokeMethod(
                search, [search, job] { search->finish(job); }, Qt::QueuedConnection);
        }
    });
}

void FinderSearch::cancel() {
    if (!running()) {
        return;
    }
    job_->cancelledByUser = true;
    job_->progress.cancel = true;
    if (panel_) {
        panel_->showMessage("Cancelling...");
    }
}

void FinderSearch::detach() {
    if (job_ == nullptr) {
        return;
    }
    job_->progress.cancel = true;
    const std::lock_guard lock(job_->mutex);
    job_->receiver = nullptr;
}

void FinderSearch::showProgress() {
    if (!running() || !panel_ || elapsed_.elapsed() < progressDelayMs) {
        return;
    }
    const std::size_t total = job_->progress.total.load();
    panel_->showProgress(total == 0
                             ? std::nullopt
                             : std::optional(double(job_->progress.done.load()) / double(total)));
}

void FinderSearch::finish(const std::shared_ptr<SearchJob>& job) {
    if (job != job_) {
        return;
    }
    job_.reset();
    progressTimer_.stop();
    if (!panel_) {
        return;
    }
    const bool found = !job->cancelledByUser && !job->result.cancelled && job->failure.empty();
    if (onEnd_ && found) {
        onEnd_(std::make_shared<const FinderSearchInput>(job->input));
    }
    const UnitSystem units = job->input.units;
    // A search that ends without a finding leaves the one shown before, and says so.
    const std::string kept =
        panel_->shownResult() ? " The results of the search before are kept." : "";
    if (job->cancelledByUser || job->result.cancelled) {
        panel_->showSearchEnd(units, std::nullopt, "The search was cancelled." + kept);
    } else if (!job->failure.empty()) {
        panel_->showSearchEnd(units, std::nullopt, "The search failed: " + job->failure + kept);
    } else {
        shownBasis_ = job->input.basis;
        panel_->showSearchEnd(units, findingOf(*job),
                              "Searched in " + std::to_string(elapsed_.elapsed()) + " ms." +
                                  job->input.rangeNote + unsearched(job->result));
    }
    if (ended_) {
        ended_();
    }
}

}  // namespace kav
