/*
 * Keeps a copy of the current comparison on disk without making the window wait for it. After each
 * action `follow` takes a snapshot and `write` puts it into a single waiting slot; `drain`, on a
 * pool of one thread, turns it into text and replaces the file when the text has changed. The
 * threads meet in Queue under its mutex. A failed write is stored there and shown by a later
 * `follow`, since the writer itself does not touch the windows.
 */
#include "actions/comparison_autosave.h"

#include <mutex>
#include <utility>

#include "actions/comparison_actions.h"
#include "core/error.h"
#include "core/formats/autosave.h"
#include "core/whole_file.h"

namespace kav {

// `writing` is cleared under the same lock in which `drain` finds nothing left, so a snapshot
// cannot be left waiting without a writer. `lastText` needs no lock: `drain` alone uses it, one
// run at a time.
struct ComparisonAutosave::Queue {
    std::filesystem::path folder;
    std::mutex mutex;
    std::optional<Comparison> waiting;   // the newest copy not yet taken by the writer
    std::optional<Comparison> baseline;  // turned into `lastText` by the writer first
    bool writing = false;                // a writer is running
    bool stopped = false;
    std::string lastText;                // the text the file holds (or needs not hold)
    std::optional<std::string> failure;  // why the last write failed
    bool failureReported = false;        // a failure is reported once, until a write works
};

ComparisonAutosave::ComparisonAutosave(std::filesystem::path stateFolder, Comparison baseline)
    : queue_(std::make_shared<Queue>()) {
    pool_.setMaxThreadCount(1);
    queue_->folder = std::move(stateFolder);
    {
        const std::lock_guard lock(queue_->mutex);
        // The baseline is not written; its text is what the first snapshot is compared with.
        // `writing` is already true, so an early `write` just leaves its snapshot for this run.
        queue_->baseline = std::move(baseline);
        queue_->writing = true;
    }
    pool_.start([this] { drain(); });
}

ComparisonAutosave::~ComparisonAutosave() {
    stop();
}

void ComparisonAutosave::write(Comparison snapshot) {
    {
        const std::lock_guard lock(queue_->mutex);
        if (queue_->stopped) {
            return;
        }
        // A newer snapshot replaces one still waiting: three actions during one slow write lead to
        // one more write, of the third.
        queue_->waiting = std::move(snapshot);
        if (queue_->writing) {
            return;  // the writer takes it when it is done with the one before
        }
        queue_->writing = true;
    }
    pool_.start([this] { drain(); });
}

void ComparisonAutosave::drain() {
    Queue& q = *queue_;
    for (;;) {
        std::optional<Comparison> next;
        bool isBaseline = false;
        {
            const std::lock_guard lock(q.mutex);
            if (q.baseline) {
                next = std::move(q.baseline);
                // A moved-from optional still counts as filled; without the reset the baseline
                // would be taken again.
                q.baseline.reset();
                isBaseline = true;
            } else if (q.waiting && !q.stopped) {
                next = std::move(q.waiting);
                q.waiting.reset();
            } else {
                q.writing = false;
                return;
            }
        }
        // Done outside the lock, so that `write` does not wait for the disk.
        try {
            std::string text = comparisonText(*next);
            if (!isBaseline && text != q.lastText) {
                replaceFileWithBytes(autosaveFile(q.folder), text, "The autosave of the curves");
            }
            // Set after the file was replaced: when that throws, the old text stays and the same
            // comparison is tried again at the next snapshot.
            q.lastText = std::move(text);
            const std::lock_guard lock(q.mutex);
            q.failure.reset();
            q.failureReported = false;
        } catch (const std::exception& e) {
            const std::lock_guard lock(q.mutex);
            q.failure = e.what();
        }
    }
}

void ComparisonAutosave::follow(ActionContext& context) {
    // After EXIT has closed the main window there is no comparison left to keep.
    if (context.figures.figure(mainWindow) == nullptr) {
        return;
    }
    write(currentComparison(context));
    // The write just queued may still be running, so this is often the failure of an earlier one.
    if (const std::optional<std::string> failure = takeFailure()) {
        context.ui.showWarning(*failure +
                               " The curves are not safe from a crash until a later save works.");
    }
}

void ComparisonAutosave::followActions(Processor& processor) {
    subscription_ = processor.afterEachAction([this](ActionContext& context) { follow(context); });
}

void ComparisonAutosave::waitForWrites() {
    pool_.waitForDone();
}

// A snapshot still waiting is dropped, while a write under way is finished. Call `waitForWrites`
// first if the latest snapshot must reach the file. The wait also keeps `drain` from outliving
// this object.
void ComparisonAutosave::stop() {
    subscription_ = Processor::Subscription();
    {
        const std::lock_guard lock(queue_->mutex);
        queue_->stopped = true;
        queue_->waiting.reset();
    }
    pool_.waitForDone();
}

std::optional<std::string> ComparisonAutosave::takeFailure() {
    const std::lock_guard lock(queue_->mutex);
    if (!queue_->failure || queue_->failureReported) {
        return std::nullopt;
    }
    queue_->failureReported = true;
    return queue_->failure;
}

}  // namespace kav
