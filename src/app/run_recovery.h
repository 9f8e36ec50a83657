#pragma once

// Nothing lost on a crash: a run marks the per-user state folder as in use, keeps the
// comparison written there after every change (actions/comparison_autosave.h), and, started
// after a run that ended uncleanly, offers that run's curves back.

#include <filesystem>
#include <memory>

#include "actions/comparison_autosave.h"
#include "actions/processor.h"

namespace kav {

inline constexpr const char* restoreQuestion = "Restore the curves from the last run?";

class RunRecovery {
public:
    // Starts the run `pid` in `stateFolder` once start-up has built the windows. After an
    // unclean end that left an autosave, asks restoreQuestion: Yes opens it (a file that
    // cannot be opened is reported and kept), No discards it. From then on the comparison is
    // autosaved after every action. When another run uses the folder, or the folder cannot be
    // used, this run does not autosave (the latter is reported as a warning).
    RunRecovery(Processor& processor, const std::filesystem::path& stateFolder, int pid);
    ~RunRecovery();
    RunRecovery(const RunRecovery&) = delete;
    RunRecovery& operator=(const RunRecovery&) = delete;

    // The program ends cleanly (EXIT): the last write is waited for, then the autosave and the
    // marker are removed, so that the next start asks nothing.
    void endCleanly();

    // Whether this run autosaves; the autosaver, for tests that wait for its writes.
    ComparisonAutosave* autosave() { return autosave_.get(); }

private:
    std::filesystem::path stateFolder_;
    int pid_;
    std::unique_ptr<ComparisonAutosave> autosave_;
};

}  // namespace kav
