#include "actions/corner_design_search.h"

#include <QThreadPool>
#include <exception>
#include <mutex>
#include <string>
#include <utility>

namespace kav {

// One design on its own thread. The CornerDesignSearch that started it is `receiver` until it
// goes: the thread reports the end only while holding `mutex` and only to a receiver that is
// still there, and the receiver clears it under the same mutex before it is destroyed.
struct DesignJob {
    CornerDesignInput input;
    FinderProgress progress;
    CarDesign design;
    std::string failure;
    bool cancelledByUser = false;  // touched on the user-interface thread only
    std::mutex mutex;
    CornerDesignSearch* receiver = nullptr;
};

namespace {

constexpr int progressDelayMs = 200;  // designs shorter than this show no progress
constexpr int progressTickMs = 100;

}  // namespace

CornerDesignSearch::CornerDesignSearch() {
    progressTimer_.setInterval(progressTickMs);
    connect(&progressTimer_, &QTimer::timeout, this, [this] { showProgress(); });
}

CornerDesignSearch::~CornerDesignSearch() {
    detach();
}

void CornerDesignSearch::start(CornerDesignInput input) {
    if (running()) {
        return;
    }
    auto job = std::make_shared<DesignJob>();
    job->input = std::move(input);
    job->receiver = this;
    job_ = job;
    if (list_) {
        list_->showDesigning();
    }
    elapsed_.start();
    progressTimer_.start();
    // On Qt's pool of threads, which the application waits for when it ends.
    QThreadPool::globalInstance()->start([job] {
        try {
            job->design = designCorners(*job->input.matrix, job->input.bleedData,
                                        job->input.requests, &job->progress);
        } catch (const std::exception& e) {
            job->failure = e.what();
        }
        const std::lock_guard lock(job->mutex);
        if (CornerDesignSearch* search = job->receiver) {
            QMetaObject::invokeMethod(
                search, [search, job] { search->finish(job); }, Qt::QueuedConnection);
        }
    });
}

void CornerDesignSearch::cancel() {
    if (!running()) {
        return;
    }
    job_->cancelledByUser = true;
    job_->progress.cancel = true;
    if (list_) {
        list_->showMessage("Cancelling...");
    }
}

void CornerDesignSearch::detach() {
    if (job_ == nullptr) {
        return;
    }
    job_->progress.cancel = true;
    const std::lock_guard lock(job_->mutex);
    job_->receiver = nullptr;
}

// The searches of the corners add their work to the total as each starts, so the share done
// would fall back at every corner: the bar shows that work goes on, not how much is left.
void CornerDesignSearch::showProgress() {
    if (running() && list_ && elapsed_.elapsed() >= progressDelayMs) {
        list_->showProgress(std::nullopt);
    }
}

void CornerDesignSearch::finish(const std::shared_ptr<DesignJob>& job) {
    if (job != job_) {
        return;
    }
    job_.reset();
    progressTimer_.stop();
    if (!list_) {
        return;
    }
    const UnitSystem units = job->input.units;
    if (job->cancelledByUser || job->design.cancelled) {
        list_->showDesignEnd(units, std::nullopt, "The design was cancelled.");
    } else if (!job->failure.empty()) {
        list_->showDesignEnd(units, std::nullopt, "The design failed: " + job->failure);
    } else {
        std::string unranked;
        for (const CornerDesign& c : job->design.corners) {
            if (!c.best) {
                unranked += std::string(unranked.empty() ? "" : ", ") + cornerName(c.corner);
            }
        }
        list_->showDesignEnd(units,
                             CornerDesignFinding{job->design, job->input.requests[0].compression,
                                                 job->input.requests[0].rebound},
                             "Designed in " + std::to_string(elapsed_.elapsed()) + " ms." +
                                 (unranked.empty() ? ""
                                                   : " No complete set-up for " + unranked +
                                                         ": a branch has no ranked combination."));
    }
}

}  // namespace kav
