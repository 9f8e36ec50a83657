#pragma once

// An afternoon at the dynamometer as a comparison: 14 curves of the sample data, each with its
// own set-up, some hidden, renamed, annotated or removed, with an imported table, a
// dynamometer export and run, and the damper of the last Plot. The tests and benchmarks of
// comparison files start from it.

#include "core/formats/comparison_file.h"
#include "core/unit_system.h"

namespace kav::sample {

// The set-up of curve `number` (1 ... 14): the default set-up with the high-speed and
// low-speed clicks turned by `number`, the motion ratio and piston changed on some.
DamperSetup afternoonSetup(int number);

// The full comparison, every curve computed in `units`, which is also the system in force.
Comparison afternoonComparison(UnitSystem units);

}  // namespace kav::sample
