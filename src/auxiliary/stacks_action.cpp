// "stacks" (Setting): opens a new valving specification sheet.

#include "auxiliary/specification_sheet.h"
#include "processor/actions.h"

namespace kav {

void stacks(ActionContext& context) {
    stacks(context.state.path, context.ui);
}

}  // namespace kav
