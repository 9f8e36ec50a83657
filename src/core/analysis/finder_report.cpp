/*
 * Turns the reach figures and skip counts of a search into text, and moves findings between unit
 * systems. reachText does the careful rounding; reachCut parses its output back, so the number
 * used as a cut and the number printed agree. limitToReach folds the two branches into one
 * velocity. The converting functions take their findings by value and return the changed copy,
 * scaled by the factors that conversion works out.
 */
#include "core/analysis/finder_report.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/numeric.h"
#include "core/text/decimal_text.h"
#include "core/text/shown_text.h"

namespace kav {

std::string groupedCount(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // The number of digits still to come decides: in 33408 three remain at i = 2, so the comma
        // falls after 33.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

std::string reachText(double velocity) {
    if (!(velocity > 0.0) || !std::isfinite(velocity)) {
        return "0";
    }
    // The unit is the place value of the fourth significant digit: 15.967 has a base-10 logarithm
    // of about 1.2, floored to 1, so the unit is 0.01 and the floor below keeps 1596 of them,
    // 15.96.
    const double unit = std::pow(10.0, std::floor(std::log10(velocity)) - 3.0);
    // A reach of exactly four digits (15.96) stays itself, whatever the last bit of the
    // division says; rounding to four digits may round up again, so the text is stepped down
    // until it holds no more than the reach.
    double down = std::floor(velocity / unit + 1e-9) * unit;
    std::string text = decimalText(down, 4);
    // Text that fails to parse counts as 0 and ends the loop, as does a candidate that has come
    // down to 0.
    while (parseNumber(text).value_or(0.0) > velocity && down > 0.0) {
        down -= unit;
        text = decimalText(down, 4);
    }
    return text;
}

double reachCut(double velocity) {
    return parseNumber(reachText(velocity)).value_or(0.0);
}

std::string reachLine(const BranchFinding& f, const char* branch, UnitSystem units) {
    if (f.skipped.notReaching == 0) {
        return {};
    }
    return groupedCount(f.skipped.notReaching) + " of " + groupedCount(f.combinations) + " " +
           branch + " combinations stop below " + messageNumber(f.largestTargetVelocity) + " " +
           velocityUnit(units) + " (the farthest reaches " + reachText(f.farthestReach) + ")";
}

std::string otherSkipReasons(const SkippedCombinations& s) {
    std::string out;
    const std::pair<std::size_t, const char*> reasons[] = {
        {s.missingData, "without data"},
        {s.shortGrid, "with a force grid below 99 N"},
        {s.correctionAtEnd, "whose shim part is smallest on its last point"},
        {s.unusableData, "with data that cannot be interpolated"},
    };
    for (const auto& [n, why] : reasons) {
        if (n > 0) {
            if (!out.empty()) {
                out += ", ";
            }
            out += groupedCount(n);
            out += ' ';
            out += why;
        }
    }
    return out;
}

double limitToReach(const FinderResult& r) {
    double cut = 0.0;
    for (const BranchFinding* f : {&r.compression, &r.rebound}) {
        if (f->skipped.notReaching > 0 && f->farthestReach > 0.0) {
            // 0 stands for no branch counted yet, so the first one sets the cut and the second can
            // only lower it.
            cut = cut == 0.0 ? f->farthestReach : std::min(cut, f->farthestReach);
        }
    }
    return cut;
}

namespace {

// Display force = N / force factor; display velocity = m/s * velocity factor.
struct Conversion {
    double force;
    double velocity;
};

// Multiplying by the old force factor gives N and dividing by the new one gives the wanted unit;
// velocity runs the other way round because its factor multiplies.
Conversion conversion(UnitSystem from, UnitSystem to) {
    const UnitFactors a = UnitFactors::of(from);
    const UnitFactors b = UnitFactors::of(to);
    return {a.force / b.force, b.velocity / a.velocity};
}

// Both scores are forces, so one factor fits them; the combination's other fields are left alone.
void convert(FoundCombination& c, double force) {
    c.rms *= force;
    c.maxDifference *= force;
}

}  // namespace

FinderResult convertedFinding(FinderResult r, UnitSystem from, UnitSystem to) {
    if (from == to) {
        return r;
    }
    const Conversion k = conversion(from, to);
    for (BranchFinding* f : {&r.compression, &r.rebound}) {
        f->largestTargetVelocity *= k.velocity;
        f->farthestReach *= k.velocity;
        for (FoundCombination& c : f->best) {
            convert(c, k.force);
        }
    }
    return r;
}

std::vector<CompleteSetup> convertedSetups(std::vector<CompleteSetup> setups, UnitSystem from,
                                           UnitSystem to) {
    if (from == to) {
        return setups;
    }
    const double force = conversion(from, to).force;
    for (CompleteSetup& s : setups) {
        convert(s.compression, force);
        convert(s.rebound, force);
        s.rms *= force;
        s.maxDifference *= force;
    }
    return setups;
}

}  // namespace kav
