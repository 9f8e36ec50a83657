// "stacks" (Setting): opens a new valving sheet.

#include "auxiliary/valving_sheet.h"
#include "processor/actions.h"

namespace kav {

void stacks(ActionContext& context) {
    stacks(context.state.path, context.ui);
}

}  // namespace kav
