#include "app/run_recovery.h"

#include <exception>
#include <string>

#include "actions/comparison_actions.h"
#include "core/error.h"
#include "core/formats/autosave.h"

namespace kav {

RunRecovery::RunRecovery(Processor& processor, const std::filesystem::path& stateFolder, int pid)
    : stateFolder_(stateFolder), pid_(pid) {
    ActionContext context = processor.context();
    RunStart start;
    try {
        start = startRun(stateFolder, pid);
    } catch (const Error& e) {
        context.ui.showWarning(std::string(e.what()) +
                               " The curves of this run are not kept against a crash.");
        return;
    }
    if (start.otherRunActive) {
        return;  // that run keeps its own curves there
    }
    if (start.lastRunEndedUncleanly && start.leftAutosave) {
        if (context.ui.askYesNo(restoreQuestion)) {
            try {
                openComparisonFile(context, *start.leftAutosave);
            } catch (const std::exception& e) {
                // The file stays until this run's first change replaces it or its clean end
                // removes it.
                context.ui.showError(
                    std::string("The curves of the last run cannot be restored: ") + e.what());
            }
        } else {
            discardAutosave(stateFolder);
        }
    }
    // What the folder holds now needs no writing; the next change does.
    autosave_ = std::make_unique<ComparisonAutosave>(stateFolder, currentComparison(context));
    autosave_->followActions(processor);
}

RunRecovery::~RunRecovery() = default;

void RunRecovery::endCleanly() {
    if (!autosave_) {
        return;
    }
    autosave_->stop();
    autosave_.reset();
    endRunCleanly(stateFolder_, pid_);
}

}  // namespace kav
