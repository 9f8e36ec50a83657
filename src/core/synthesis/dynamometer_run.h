#pragma once

// The dynamometer run kept with a set-up (`ShockData`) as the comparison plot draws it: folded
// onto positive velocities, with the force offset of the run taken away.

#include "core/numeric.h"

namespace kav {

struct FoldedRun {
    Vector speed;  // |velocity| of every sample
    Vector force;  // force less the force at the last sample that did not move outwards
};

// Folds the first min(size) samples of a run. The force offset is the force at the last
// sample whose velocity is zero or below. Throws kav::Error when there is no such sample.
FoldedRun foldDynamometerRun(const Vector& velocity, const Vector& force);

}  // namespace kav
