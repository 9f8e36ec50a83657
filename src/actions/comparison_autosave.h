#pragma once

// The autosave of the comparison (core/formats/autosave.h), kept up to date after every
// action without stalling the windows: on the user-interface thread only a copy of the
// comparison is taken (currentComparison); its text is made and written all or nothing on a
// thread of its own. One write at a time: a copy handed over while one is being written waits,
// and a newer copy replaces it, so the latest wins. A comparison that gives the same text as
// the one written last is not written again.

#include <QThreadPool>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "actions/action_context.h"
#include "actions/processor.h"
#include "core/formats/comparison_file.h"

namespace kav {

class ComparisonAutosave {
public:
    // Autosaves into `stateFolder`. `baseline` is the comparison the file needs not hold: the
    // empty one at start, or the one restored from that very file.
    ComparisonAutosave(std::filesystem::path stateFolder, Comparison baseline);
    // Waits for the write under way; a copy still waiting is dropped.
    ~ComparisonAutosave();
    ComparisonAutosave(const ComparisonAutosave&) = delete;
    ComparisonAutosave& operator=(const ComparisonAutosave&) = delete;

    // Hands a copy of the comparison over to be written.
    void write(Comparison snapshot);

    // Takes the comparison from the shared state and the main window and hands it over. A
    // write that failed since the last call is reported once, as a warning.
    void follow(ActionContext& context);

    // Calls follow after every action and every change outside the actions, for as long as
    // this object lives.
    void followActions(Processor& processor);

    // Waits until every copy handed over is written (or failed).
    void waitForWrites();

    // Ends the autosaving: no copy handed over afterwards is written; waits for the write
    // under way.
    void stop();

    // Why the last write failed, once until a write works again; none when it did not.
    std::optional<std::string> takeFailure();

private:
    struct Queue;
    void drain();

    std::shared_ptr<Queue> queue_;
    QThreadPool pool_;
    Processor::Subscription subscription_;
};

}  // namespace kav
