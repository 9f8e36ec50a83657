// "stacks" (Setting): opens a new valving sheet.

#include "windows/valving_sheet.h"
#include "actions/actions.h"

namespace kav {

void stacks(ActionContext& context) {
    stacks(context.state.path, context.ui);
}

}  // namespace kav
