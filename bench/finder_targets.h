#pragma once

// Targets for timing the set-up finder: the default set-up's own wheel curve read at many
// velocities (as a measured curve exported row by row would give it), and a tied target.

#include <cstddef>
#include <string>
#include <vector>

#include "core/analysis/target_score.h"
#include "core/synthesis/damper_synthesis.h"
#include "make-workdir/sample_data.h"

namespace kav::bench {

struct TargetRow {
    double velocity;
    double compression;
    double rebound;
};

// The default set-up's curve on the sample data, in US units, at `count` velocities spread
// evenly from 10/count to 10 inches/s.
inline std::vector<TargetRow> defaultCurveRows(std::size_t count) {
    const CurveRecord r = synthesizeCurve(sample::valvingMatrix(), sample::bleedData(),
                                          sample::defaultSetup(), 1, UnitFactors::us());
    std::vector<TargetRow> rows;
    for (std::size_t i = 1; i <= count; ++i) {
        const double v = 10.0 * double(i) / double(count);
        rows.push_back({v, *forceAtVelocity(r.compression_velocity, r.compression_force, v),
                        *forceAtVelocity(r.rebound_velocity, r.rebound_force, v)});
    }
    return rows;
}

// The rows as an import table's text.
inline std::string tableText(const std::vector<TargetRow>& rows) {
    std::string text;
    for (const TargetRow& row : rows) {
        text += std::to_string(row.velocity) + ' ' + std::to_string(row.compression) + ' ' +
                std::to_string(row.rebound) + '\n';
    }
    return text;
}

}  // namespace kav::bench
