#pragma once

// A stored curve at the wheel and its samples, written out plainly from the rules so that the
// window tests can check what the actions draw and write.

#include <gtest/gtest.h>
#include <cmath>

#include "core/synthesis/curve_record.h"

namespace kav::test {

struct Branch {
    Vector velocity;
    Vector force;
};

// One branch at the wheel in the units given: velocity * factor / area ratio * motion ratio,
// (force * area ratio / force factor + gas force / force factor) / motion ratio.
inline Branch atWheel(const Vector& v, const Vector& f, double scale, const CurveRecord& r,
                      UnitFactors u) {
    Branch b;
    for (std::size_t i = 0; i < v.size(); ++i) {
        b.velocity.push_back(v[i] * u.velocity / scale * r.motionratio);
        b.force.push_back((f[i] * scale / u.force + r.gasforce / u.force) / r.motionratio);
    }
    return b;
}

inline Branch compressionAtWheel(const CurveRecord& r, UnitFactors u) {
    return atWheel(r.cmpvelocity, r.cmpforce, r.compscale, r, u);
}

inline Branch reboundAtWheel(const CurveRecord& r, UnitFactors u) {
    return atWheel(r.rebvelocity, r.rebforce, r.rebscale, r, u);
}

// The force of the first sample whose velocity is strictly above `v`.
inline double firstAbove(const Branch& b, double v) {
    for (std::size_t i = 0; i < b.velocity.size(); ++i) {
        if (b.velocity[i] > v) {
            return b.force[i];
        }
    }
    ADD_FAILURE() << "no sample above " << v;
    return std::nan("");
}

}  // namespace kav::test
