#pragma once

// The force table window kept up to date with the stored curves and the unit system.

#include "actions/processor.h"
#include "platform/figure.h"

namespace kav {

// Opens the force table window, or brings the open one to the front, filled from the stored
// curves in the units selected now. There is one such window; while it is open it follows
// every action of `processor` (a Plot, a Clear, a change of units), and closing it ends that.
platform::Figure& openForceTable(Processor& processor);

}  // namespace kav
