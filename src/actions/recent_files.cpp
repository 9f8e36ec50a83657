/*
 * Picks the loader by the kind of the recent file and passes it the caller's context; errors pass
 * through to Processor::openRecent, which reports them to the user.
 */
#include "actions/recent_files.h"

#include <utility>

#include "actions/actions.h"
#include "actions/comparison_actions.h"
#include "core/error.h"
#include "core/message_text.h"

namespace kav {

void openRecentFile(ActionContext& context, const platform::RecentFile& file) {
    switch (file.kind) {
        case platform::RecentKind::Setup:
            actions::loadSetupFile(context, file.path);
            return;
        case platform::RecentKind::Comparison:
            openComparisonFile(context, file.path);
            return;
    }
}

}  // namespace kav
