#include "actions/recent_files.h"

#include <utility>

#include "actions/actions.h"
#include "core/error.h"
#include "core/message_text.h"

namespace kav {

namespace {

ComparisonOpener& comparisonOpener() {
    static ComparisonOpener opener;
    return opener;
}

}  // namespace

void setComparisonOpener(ComparisonOpener opener) {
    comparisonOpener() = std::move(opener);
}

void openRecentFile(ActionContext& context, const platform::RecentFile& file) {
    switch (file.kind) {
        case platform::RecentKind::Setup:
            actions::loadSetupFile(context, file.path);
            return;
        case platform::RecentKind::Comparison:
            if (!comparisonOpener()) {
                throw Error("The comparison file " + shownPath(file.path) +
                            " cannot be opened: this program reads no comparison files.");
            }
            comparisonOpener()(context, file.path);
            platform::rememberRecent(platform::RecentKind::Comparison, file.path);
            return;
    }
}

}  // namespace kav
