#include "core/analysis/setup_finder.h"

// How the search is fast and still exact.
//
// Plot's curve of a combination (valve v, spring s, high-speed h, low-speed l) is
//   c = shim(v, s, h) + bleed(l, F),
// on the force grid 0 ... F, F fixed by the valving-matrix curve (v, s, h). The shim part
// (matrix curve minus reference bleed, its start smoothed) does not depend on l, so it is
// computed once per (v, s, h) and shared by every low-speed item. The chosen bleed and the
// reference bleed depend on F: each is resampled on a velocity grid of F + 1 points and
// inverted through a spline of F + 1 knots, so every (l, F) pair would need its own spline of
// thousands of knots, as many splines as there are combinations.
//
// Instead each bleed record, the reference among them, is resampled once, on the largest
// grid any curve needs (B_l), and the search screens with bounds: the bleed that Plot
// computes for any F differs from B_l by at most a tolerance eps_l (the differences are the
// spline's interpolation error, 1e-12 of the velocity or less; eps_l is a thousand times the
// largest difference found on three other grids, and never below 1e-9 of the bleed's largest
// velocity). The shim part is the matrix curve resampled exactly as Plot does minus B_ref, so
// it is within eps_ref of Plot's, and so is its smoothed start where Plot's smoothing surely
// ends at the same point; where it may end elsewhere, the stretch it may smooth gets a low and
// a high bound (see smoothStart). So Plot's curve lies between c_low - eps and c_high + eps
// point by point, eps = eps_ref + eps_l.
//
// The force at a target velocity is read at the first place where the curve reaches that
// velocity; a curve that lies higher everywhere reaches it no later, so the force of Plot's
// curve lies between the forces read on c_high + eps and c_low - eps. That bounds each
// difference from the target and so the score from below and above, for every combination,
// in one pass over the start of its curves that bisects the maxima so far of shim and bleed
// and then skips blocks of 16 points whose shim and bleed maxima together stay below the
// target velocity.
//
// If N combinations surely have a score of at most T (their upper bounds), the N-th best
// score is at most T, and no combination whose lower bound exceeds T can be among the best N.
// Every other combination (a few dozen) is synthesized in full through the same functions
// Plot uses and scored with the same function, so the listed scores are Plot's to the bit.
// Combinations whose outcome the bounds cannot settle (near the largest target velocity, a
// shim part whose smoothing may or may not end on its last point, or a bleed record that
// fails to resample on one of the four grids it is tried on) are synthesized in full as well. A
// bleed record that resamples on those four grids is taken to resample on every grid: its inversion
// fails only where two resampled forces are equal to the bit, which no measured curve has shown
// (the listed combinations are synthesized in full in any case, so a listed score is never wrong).
// A target of many points (a measured curve exported row by row) is first bounded by groups
// of consecutive points: Plot's force at a velocity never falls (compression) or rises
// (rebound) as the velocity grows, so within a group it lies between the forces at the
// group's two ends, and sums over the group's sorted target forces bound the squares in a few
// steps. Finer groups, and then every point, are taken only for a combination whose bound
// does not yet exceed the N-th smallest upper bound found so far (shared by the threads).
//
// Both ramps start at 0, so every curve Plot computes starts at velocity 0 with force 0: a
// target point at velocity 0 is scored exactly, and a target of such points alone ties every
// combination. Equal scores rank in popup order, so once N combinations surely score at most
// the bar, a later one that surely scores at least the bar cannot be listed and is not
// synthesized.
//
// Combinations left out for reach keep an upper bound of their curve's largest velocity; the
// farthest reach among them is found by synthesizing them in descending order of that bound
// until no bound can pass the farthest found.
//
// The tests compare the best N, the counts and the farthest reach with findSetupsByBruteForce
// on the sample data and on a randomly perturbed copy.

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>

#include "core/error.h"
#include "core/synthesis/curve_interpolation.h"
#include "core/synthesis/spline.h"

namespace kav {

namespace {

constexpr std::size_t smallestGrid = 100;  // points the bleed ramp needs
constexpr double tolerableGridForce = 1.0e7;

enum class Outcome : std::uint8_t {
    ranked,     // surely computable and reaching: bounds are valid
    uncertain,  // settled only by the full synthesis
    missingData,
    shortGrid,
    correctionAtEnd,
    unusableData,
    notReaching,
};

void count(SkippedCombinations& s, Outcome o) {
    switch (o) {
        case Outcome::missingData:
            ++s.missingData;
            break;
        case Outcome::shortGrid:
            ++s.shortGrid;
            break;
        case Outcome::correctionAtEnd:
            ++s.correctionAtEnd;
            break;
        case Outcome::unusableData:
            ++s.unusableData;
            break;
        case Outcome::notReaching:
            ++s.notReaching;
            break;
        default:
            break;
    }
}

// ---- running work on several threads -------------------------------------------------------

// Calls work(i) for i in [0, count) on `threads` threads; the first exception is rethrown.
template <typename Work>
void inParallel(std::size_t count, unsigned threads, Work work) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto worker = [&] {
        try {
            for (std::size_t i = next++; i < count; i = next++) {
                work(i);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureLock);
            failure = std::current_exception();
            next = count;
        }
    };
    std::vector<std::thread> helpers;
    const unsigned extra = std::min<std::size_t>(threads, count) > 1
                               ? static_cast<unsigned>(std::min<std::size_t>(threads, count)) - 1
                               : 0;
    for (unsigned t = 0; t < extra; ++t) {
        helpers.emplace_back(worker);
    }
    worker();
    for (std::thread& t : helpers) {
        t.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

unsigned threadCount(unsigned requested) {
    if (requested > 0) {
        return requested;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

bool cancelled(const FinderProgress* p) {
    return p != nullptr && p->cancel.load(std::memory_order_relaxed);
}

void finished(FinderProgress* p) {
    if (p != nullptr) {
        ++p->done;
    }
}

// ---- the data of one branch ---------------------------------------------------------------

// A record's data, or none when the cell, record or file does not hold it.
template <typename Lookup>
const Vector* lookup(Lookup get) {
    try {
        return &get();
    } catch (const Error&) {
        return nullptr;
    }
}

// The data index of each adjuster item; 0 for an item that is not a click number.
std::vector<int> adjusterIndices(const std::vector<std::string>& items, const char* popup) {
    std::vector<int> out;
    for (const std::string& item : items) {
        try {
            out.push_back(adjusterIndex({1, item}, popup));
        } catch (const Error&) {
            out.push_back(0);
        }
    }
    return out;
}

// ---- many target points, in groups ----------------------------------------------------------

// A target of more points than this is screened by groups of consecutive points first: 8
// groups, then 8 times as many for a combination that the coarser groups cannot set aside,
// and so on while a group holds four points or more on average.
constexpr std::size_t groupsFrom = 64;
constexpr std::size_t firstGroupCount = 8;
constexpr std::size_t groupCountStep = 8;

// Consecutive target points: the velocity span and the forces in ascending order, with the
// sums of the i smallest forces and of their squares (i = 0 ... size).
struct TargetGroup {
    double lowVelocity = 0.0;
    double highVelocity = 0.0;
    Vector forces;
    Vector sums;
    Vector squares;
    double absoluteSum = 0.0;
};

// `count` groups of a target (about as many), in ascending order of velocity.
std::vector<TargetGroup> targetGroups(const std::vector<TargetPoint>& target, std::size_t count) {
    std::vector<TargetGroup> groups;
    const std::size_t size = (target.size() + count - 1) / count;
    for (std::size_t first = 0; first < target.size(); first += size) {
        const std::size_t end = std::min(first + size, target.size());
        TargetGroup g{target[first].velocity, target[end - 1].velocity, {}, {0.0}, {0.0}, 0.0};
        for (std::size_t i = first; i < end; ++i) {
            g.forces.push_back(target[i].force);
        }
        std::sort(g.forces.begin(), g.forces.end());
        for (double f : g.forces) {
            g.sums.push_back(g.sums.back() + f);
            g.squares.push_back(g.squares.back() + f * f);
            g.absoluteSum += std::fabs(f);
        }
        groups.push_back(std::move(g));
    }
    return groups;
}

// The groups of every level, coarsest first; none for a small target.
std::vector<std::vector<TargetGroup>> groupLevels(const std::vector<TargetPoint>& target) {
    std::vector<std::vector<TargetGroup>> levels;
    if (target.size() <= groupsFrom) {
        return levels;
    }
    for (std::size_t count = firstGroupCount;
         count == firstGroupCount || 4 * count <= target.size(); count *= groupCountStep) {
        levels.push_back(targetGroups(target, count));
    }
    return levels;
}

// Bounds of the sum of squared differences between a group's forces and forces anywhere in
// [a, b]: from below the squared distances to the interval, from above the squared distances
// to its farther end. Sums of the sorted forces give each in a few steps; their rounding is
// allowed for.
struct GroupSquares {
    double low;
    double high;
};

GroupSquares groupSquares(const TargetGroup& g, double a, double b) {
    const std::size_t m = g.forces.size();
    const auto at = [&](double x, bool orEqual) {
        const auto it = orEqual ? std::upper_bound(g.forces.begin(), g.forces.end(), x)
                                : std::lower_bound(g.forces.begin(), g.forces.end(), x);
        return static_cast<std::size_t>(it - g.forces.begin());
    };
    // Sum over forces i in [from, to) of (x - F_i)^2.
    const auto squaresTo = [&](double x, std::size_t from, std::size_t to) {
        return double(to - from) * x * x - 2.0 * x * (g.sums[to] - g.sums[from]) +
               (g.squares[to] - g.squares[from]);
    };
    const std::size_t belowA = at(a, false);
    const std::size_t upToB = at(b, true);
    const std::size_t upToMiddle = at(0.5 * (a + b), true);
    const double low = squaresTo(a, 0, belowA) + squaresTo(b, upToB, m);
    const double high = squaresTo(b, 0, upToMiddle) + squaresTo(a, upToMiddle, m);
    const double size = double(m) * (a * a + b * b) +
                        2.0 * (std::fabs(a) + std::fabs(b)) * g.absoluteSum + g.squares[m];
    const double rounding = 4.0e-16 * double(m + 16) * size;
    return {std::max(0.0, low - rounding), high + rounding};
}

// ---- the branches ----------------------------------------------------------------------------

struct Branch {
    DamperBranch which;
    const ValvingTable& velocity;
    const ValvingTable& force;
    std::size_t valves, springs;
    std::vector<int> highSpeed;  // data indices of the HS items
    std::vector<int> lowSpeed;   // data indices of the LS items
    std::vector<TargetPoint> target;
    double areaRatio;
    std::vector<std::vector<TargetGroup>> groupLevels;  // of a target of many points

    std::size_t combinations() const {
        return valves * springs * highSpeed.size() * lowSpeed.size();
    }
    std::size_t index(std::size_t v, std::size_t s, std::size_t h, std::size_t l) const {
        return ((v * springs + s) * highSpeed.size() + h) * lowSpeed.size() + l;
    }
};

Branch branchOf(const ValvingMatrix& m, const FinderRequest& r, DamperBranch which) {
    const bool compression = which == DamperBranch::compression;
    const BranchPopups& p = compression ? r.compression : r.rebound;
    return {which,
            compression ? m.compvel : m.rebvel,
            compression ? m.compforce : m.rebforce,
            p.valves.size(),
            p.springs.size(),
            adjusterIndices(p.highSpeed, compression ? "HSC" : "HSR"),
            adjusterIndices(p.lowSpeed, compression ? "LSC" : "LSR"),
            targetInRange(compression ? r.compressionTarget : r.reboundTarget, r.minVelocity,
                          r.maxVelocity),
            compression ? r.hardware.areas.compscale : r.hardware.areas.rebscale,
            {}};
}

Branch branchWithGroups(const ValvingMatrix& m, const FinderRequest& r, DamperBranch which) {
    Branch b = branchOf(m, r, which);
    b.groupLevels = groupLevels(b.target);
    return b;
}

struct MatrixCurve {
    const Vector* velocity = nullptr;
    const Vector* force = nullptr;
};

MatrixCurve matrixCurve(const Branch& b, int valve, int spring, int highSpeed) {
    if (highSpeed < 1) {
        return {};
    }
    return {lookup([&]() -> const Vector& { return b.velocity.data(valve, spring, highSpeed); }),
            lookup([&]() -> const Vector& { return b.force.data(valve, spring, highSpeed); })};
}

struct BleedRecord {
    const Vector* velocity = nullptr;
    const Vector* force = nullptr;
};

BleedRecord bleedRecord(const BleedData& d, int index) {
    if (index < 1) {
        return {};
    }
    return {lookup([&]() -> const Vector& { return d.bleedvel.data(index); }),
            lookup([&]() -> const Vector& { return d.bleedforce.data(index); })};
}

// The outcome of the grid of a matrix curve, before anything is resampled.
Outcome gridOutcome(const MatrixCurve& c, const BleedRecord& reference) {
    if (!c.velocity || !c.force || !reference.velocity || !reference.force || c.force->empty()) {
        return Outcome::missingData;
    }
    const double last = c.force->back();
    if (!std::isfinite(last) || last > tolerableGridForce) {
        return Outcome::unusableData;
    }
    if (last < static_cast<double>(smallestGrid - 1)) {
        return Outcome::shortGrid;
    }
    return Outcome::ranked;
}

// Which step of the synthesis failed, for a curve whose grid is long enough.
Outcome failureOf(const MatrixCurve& c, const BleedRecord& reference, const BleedRecord& chosen) {
    const Vector grid = forceGrid(c.force->back());
    try {
        curveVelocity(*c.velocity, *c.force, grid);
        bleed(*reference.velocity, *reference.force, grid);
    } catch (const Error&) {
        return Outcome::unusableData;
    }
    if (chosen.velocity != nullptr) {
        try {
            bleed(*chosen.velocity, *chosen.force, grid);
        } catch (const Error&) {
            return Outcome::unusableData;
        }
    }
    return Outcome::correctionAtEnd;
}

struct ShimOutcome {
    Outcome outcome = Outcome::missingData;
    ShimPart shim;
};

// The shim part of (v, s, h) exactly as Plot computes it, or why it cannot be computed.
ShimOutcome shimOf(const Branch& b, const BleedData& d, int valve, int spring, int highSpeed) {
    const MatrixCurve c = matrixCurve(b, valve, spring, highSpeed);
    const BleedRecord reference = bleedRecord(d, BleedData::referenceRecord);
    ShimOutcome out;
    out.outcome = gridOutcome(c, reference);
    if (out.outcome != Outcome::ranked) {
        return out;
    }
    try {
        out.shim = shimPart(*c.velocity, *c.force, *reference.velocity, *reference.force);
    } catch (const Error&) {
        out.outcome = failureOf(c, reference, {});
    }
    return out;
}

// ---- Plot's curve of one combination, scored ------------------------------------------------

struct Scored {
    Outcome outcome = Outcome::missingData;
    TargetScore score;
    double reach = 0.0;  // notReaching: the largest wheel velocity of Plot's curve
};

double largestOf(const Vector& v) {
    double m = 0.0;
    for (double x : v) {
        m = std::max(m, x);
    }
    return m;
}

// The wheel curve of one branch as Plot stores it.
WheelCurve wheelCurveOf(const Branch& b, const FinderHardware& hw, const BranchCurve& branch) {
    CurveRecord r;
    const bool compression = b.which == DamperBranch::compression;
    if (compression) {
        r.cmpvelocity = branch.velocity;
        r.cmpforce = branch.forceGrid;
    } else {
        r.rebvelocity = branch.velocity;
        r.rebforce.resize(branch.forceGrid.size());
        for (std::size_t i = 0; i < r.rebforce.size(); ++i) {
            r.rebforce[i] = -1.0 * branch.forceGrid[i];
        }
    }
    r.compscale = hw.areas.compscale;
    r.rebscale = hw.areas.rebscale;
    r.gasforce = 0.0;
    r.motionratio = hw.motionRatio;
    return wheelCurve(r, hw.units);
}

// The wheel curve of one branch as Plot stores it, scored against the target.
Scored scoreBranchCurve(const Branch& b, const FinderHardware& hw, const BranchCurve& branch) {
    const bool compression = b.which == DamperBranch::compression;
    const WheelCurve w = wheelCurveOf(b, hw, branch);
    const Vector& velocity = compression ? w.compression_velocity : w.rebound_velocity;
    const auto score =
        scoreAgainst(velocity, compression ? w.compression_force : w.rebound_force, b.target);
    return score ? Scored{Outcome::ranked, *score, 0.0}
                 : Scored{Outcome::notReaching, {}, largestOf(velocity)};
}

// A combination whose shim part is known, completed with its bleed and scored.
Scored scoreWithShim(const Branch& b, const FinderHardware& hw, const ShimPart& shim,
                     const BleedRecord& chosen) {
    if (!chosen.velocity || !chosen.force) {
        return {Outcome::missingData, {}};
    }
    try {
        return scoreBranchCurve(b, hw, withBleed(shim, *chosen.velocity, *chosen.force));
    } catch (const Error&) {
        return {Outcome::unusableData, {}};
    }
}

// One combination straight through Plot's synthesis, nothing shared.
Scored scoreByPlot(const Branch& b, const BleedData& d, const FinderHardware& hw, int valve,
                   int spring, int highSpeed, int lowSpeed) {
    const MatrixCurve c = matrixCurve(b, valve, spring, highSpeed);
    const BleedRecord reference = bleedRecord(d, BleedData::referenceRecord);
    const BleedRecord chosen = bleedRecord(d, lowSpeed);
    // Plot looks the chosen bleed record up before it resamples anything.
    const Outcome grid =
        !chosen.velocity || !chosen.force ? Outcome::missingData : gridOutcome(c, reference);
    if (grid != Outcome::ranked) {
        return {grid, {}};
    }
    BranchCurve branch;
    try {
        branch = synthesizeBranch(*c.velocity, *c.force, *reference.velocity, *reference.force,
                                  *chosen.velocity, *chosen.force);
    } catch (const Error&) {
        return {failureOf(c, reference, chosen), {}};
    }
    return scoreBranchCurve(b, hw, branch);
}

// Points per block of the block maxima that let a search skip a stretch of curve at once.
constexpr std::size_t blockPoints = 16;

// The largest value of each block of `blockPoints` points, and the largest value up to each
// point (never falling, so it can be searched by bisection).
struct BlockMaxima {
    Vector blocks;
    Vector upTo;
};

BlockMaxima blockMaxima(const Vector& v) {
    BlockMaxima m{Vector((v.size() + blockPoints - 1) / blockPoints,
                         -std::numeric_limits<double>::infinity()),
                  Vector(v.size())};
    double largest = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < v.size(); ++i) {
        m.blocks[i / blockPoints] = std::max(m.blocks[i / blockPoints], v[i]);
        largest = std::max(largest, v[i]);
        m.upTo[i] = largest;
    }
    return m;
}

// ---- the bleed of each low-speed record, resampled once -------------------------------------

struct BleedBound {
    Outcome outcome = Outcome::missingData;  // ranked: the bounds hold for every grid
    Vector velocity;                         // B_l on the grid 0 ... Fmax
    BlockMaxima blocks;                      // of velocity
    double tolerance = 0.0;                  // eps_l
};

double largestAbs(const Vector& v) {
    double m = 0.0;
    for (double x : v) {
        m = std::max(m, std::fabs(x));
    }
    return m;
}

// B_l and its tolerance from the exact bleed on the probe grids.
BleedBound bleedBound(const BleedRecord& r, double largestGrid, const std::vector<double>& probes) {
    BleedBound b;
    if (!r.velocity || !r.force || r.velocity->empty() || r.velocity->size() != r.force->size()) {
        b.outcome = Outcome::missingData;
        return b;
    }
    try {
        Spline(*r.velocity, *r.force);
    } catch (const Error&) {
        b.outcome = Outcome::unusableData;  // fails on every grid alike
        return b;
    }
    try {
        b.velocity = bleed(*r.velocity, *r.force, forceGrid(largestGrid)).xspline;
        double difference = 0.0;
        for (double f : probes) {
            const Vector exact = bleed(*r.velocity, *r.force, forceGrid(f)).xspline;
            for (std::size_t i = 0; i < exact.size(); ++i) {
                difference = std::max(difference, std::fabs(exact[i] - b.velocity[i]));
            }
        }
        b.tolerance = std::max(1.0e3 * difference, 1.0e-9 * largestAbs(b.velocity));
        b.outcome = std::isfinite(b.tolerance) ? Outcome::ranked : Outcome::uncertain;
    } catch (const Error&) {
        b.outcome = Outcome::uncertain;
    }
    b.blocks = blockMaxima(b.velocity);
    return b;
}

// The grids the branches need: the largest, and three others to measure the tolerance on.
struct Grids {
    double largest = 0.0;
    std::vector<double> probes;
};

Grids gridsOf(const std::vector<const Branch*>& branches) {
    std::vector<double> lasts;
    for (const Branch* b : branches) {
        for (std::size_t v = 1; v <= b->valves; ++v) {
            for (std::size_t s = 1; s <= b->springs; ++s) {
                for (int h : b->highSpeed) {
                    const MatrixCurve c = matrixCurve(*b, int(v), int(s), h);
                    if (c.force && !c.force->empty() && std::isfinite(c.force->back()) &&
                        c.force->back() >= double(smallestGrid - 1) &&
                        c.force->back() <= tolerableGridForce) {
                        lasts.push_back(std::floor(c.force->back()));
                    }
                }
            }
        }
    }
    Grids g;
    std::sort(lasts.begin(), lasts.end());
    lasts.erase(std::unique(lasts.begin(), lasts.end()), lasts.end());
    if (lasts.empty()) {
        return g;
    }
    g.largest = lasts.back();
    for (std::size_t i : {std::size_t{0}, lasts.size() / 2, lasts.size() - 2}) {
        if (i < lasts.size() - 1 &&
            std::find(g.probes.begin(), g.probes.end(), lasts[i]) == g.probes.end()) {
            g.probes.push_back(lasts[i]);
        }
    }
    return g;
}

// ---- screening a combination by bounds ------------------------------------------------------

// One of the two approximate curves of a combination: a bound of the shim part plus B_l.
struct Bound {
    const Vector& shim;
    const Vector& bleed;
    double at(std::size_t i) const { return shim[i] + bleed[i]; }
};

// The approximate curves of one combination: Plot's curve lies between low - eps and
// high + eps. With the block maxima of the high shim part and of B_l: a block whose two
// maxima add up to less than a level holds no point of either curve that reaches it.
struct Approximate {
    Bound low;
    Bound high;
    const BlockMaxima& shimBlocks;
    const BlockMaxima& bleedBlocks;
    std::size_t size() const { return high.shim.size(); }
    double block(std::size_t k) const { return shimBlocks.blocks[k] + bleedBlocks.blocks[k]; }
    // At least every value of either curve up to point i: it never falls.
    double upTo(std::size_t i) const { return shimBlocks.upTo[i] + bleedBlocks.upTo[i]; }
};

// The first point from `from` on where `curve`, one of c's, reaches `level`; size() when none.
std::size_t firstReaching(const Approximate& c, const Bound& curve, std::size_t from,
                          double level) {
    const std::size_t n = c.size();
    // No point before the first one where the maxima so far reach the level can reach it.
    // Searched by steps doubling from `from` (levels of a dense target lie close together),
    // then by bisection.
    std::size_t low = from;
    std::size_t high = n;
    for (std::size_t step = 1; low < n; step *= 2) {
        const std::size_t probe = std::min(n - 1, low + step - 1);
        if (c.upTo(probe) >= level) {
            high = probe;
            break;
        }
        low = probe + 1;
    }
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (c.upTo(middle) < level) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    std::size_t i = low;
    while (i < n) {
        if (i % blockPoints == 0 && c.block(i / blockPoints) < level) {
            i += blockPoints;
            continue;
        }
        if (curve.at(i) >= level) {
            return i;
        }
        ++i;
    }
    return n;
}

// Where on the grid (in points, = N) the curve c first reaches `level`, given the first point j
// that does; and how far rounding could move it.
double crossingAt(const Bound& c, std::size_t j, double level) {
    if (j == 0) {
        return 0.0;
    }
    const double rise = c.at(j) - c.at(j - 1);
    return static_cast<double>(j - 1) + std::clamp((level - c.at(j - 1)) / rise, 0.0, 1.0);
}
double roundingIn(const Bound& c, std::size_t j, double level) {
    if (j == 0) {
        return 0.0;
    }
    const double rise = c.at(j) - c.at(j - 1);
    return 1.0e-12 + 1.0e-14 * (std::fabs(level) + std::fabs(c.at(j))) / rise;
}

// Raw velocity (m/s, reference piston, at the damper) per wheel velocity in display units,
// and the wheel force in display units per grid point.
struct Scales {
    double rawPerWheelVelocity;
    double wheelForcePerPoint;
};

Scales scalesOf(const Branch& b, const FinderHardware& hw) {
    const double sign = b.which == DamperBranch::compression ? 1.0 : -1.0;
    return {b.areaRatio / hw.units.velocity / hw.motionRatio,
            sign * b.areaRatio / hw.units.force / hw.motionRatio};
}

// The bounds of a combination's score; for one left out for reach, `high` bounds from above
// the largest velocity of Plot's curve (raw, as the grid's curves hold it).
struct Screened {
    Outcome outcome = Outcome::ranked;
    double low = 0.0;
    double high = 0.0;
};

// Where on the grid (in points) Plot's curve first reaches `level` lies between `first` and
// `last`; or the outcome that stops the screening. `early` and `late` carry the search on
// from one level to a higher one.
struct Crossing {
    Outcome outcome = Outcome::ranked;
    double first = 0.0;
    double last = 0.0;
};

Crossing crossing(const Approximate& c, double tolerance, double velocity, const Scales& k,
                  std::size_t& early, std::size_t& late) {
    if (velocity <= 0.0) {
        // Both ramps start at 0, so Plot's curve starts at velocity 0: it reaches the level
        // at its first point, where the force is 0.
        return {};
    }
    const double level = velocity * k.rawPerWheelVelocity;
    const double eps = tolerance + 1.0e-13 * std::fabs(level);
    early = firstReaching(c, c.high, early, level - eps);
    if (early == c.size()) {
        return {Outcome::notReaching};
    }
    // Mostly the curve is well past the level at the first point that reaches it.
    late = c.low.at(early) >= level + eps
               ? early
               : firstReaching(c, c.low, std::max(late, early), level + eps);
    if (late == c.size()) {
        return {Outcome::uncertain};
    }
    const double first =
        std::max(static_cast<double>(early) - 1.0,
                 crossingAt(c.high, early, level - eps) - roundingIn(c.high, early, level - eps));
    const double last =
        std::min(static_cast<double>(late),
                 crossingAt(c.low, late, level + eps) + roundingIn(c.low, late, level + eps));
    return {Outcome::ranked, std::max(first, 0.0), last};
}

// A combination left out for reach, with the bound of its curve's largest velocity: Plot's
// curve lies below the high curve plus the tolerance everywhere.
Screened notReaching(const Approximate& c, double tolerance) {
    const double reach = c.upTo(c.size() - 1) + tolerance;
    return {Outcome::notReaching, 0.0, reach + 1.0e-12 * std::fabs(reach)};
}

Screened screen(const Approximate& c, double tolerance, const Branch& b, const Scales& k) {
    double lowSquares = 0.0;
    double highSquares = 0.0;
    double exactSquares = 0.0;  // while every point is known exactly
    bool exact = true;
    std::size_t early = 0;
    std::size_t late = 0;
    for (const TargetPoint& p : b.target) {
        const Crossing x = crossing(c, tolerance, p.velocity, k, early, late);
        if (x.outcome != Outcome::ranked) {
            return x.outcome == Outcome::notReaching ? notReaching(c, tolerance)
                                                     : Screened{x.outcome};
        }
        if (p.velocity <= 0.0 && exact) {
            // Plot reads the force 0 there: the difference is the target force, to the bit.
            exactSquares += p.force * p.force;
        } else {
            exact = false;
        }
        const double f1 = x.first * k.wheelForcePerPoint - p.force;
        const double f2 = x.last * k.wheelForcePerPoint - p.force;
        const double slack = 1.0e-12 * (std::fabs(f1) + std::fabs(f2) + std::fabs(p.force));
        const double lo = std::min(f1, f2) - slack;
        const double hi = std::max(f1, f2) + slack;
        const double nearest = lo > 0.0 ? lo : (hi < 0.0 ? -hi : 0.0);
        const double farthest = std::max(std::fabs(lo), std::fabs(hi));
        lowSquares += nearest * nearest;
        highSquares += farthest * farthest;
    }
    const double n = static_cast<double>(b.target.size());
    if (exact) {
        // The score as scoreAgainst computes it: equal scores stay equal to the bit.
        const double rms = std::sqrt(exactSquares / n);
        return {Outcome::ranked, rms, rms};
    }
    return {Outcome::ranked, std::sqrt(lowSquares / n) * (1.0 - 1.0e-12),
            std::sqrt(highSquares / n) * (1.0 + 1.0e-12)};
}

// The same bounds from groups of consecutive target points: Plot's force at a velocity never
// falls (compression) or rises (rebound) as the velocity grows, so at every point of a group
// it lies between its force at the group's smallest and at its largest velocity. Two
// crossings per group instead of one per point, and sums over the group's sorted forces.
Screened screenByGroups(const Approximate& c, double tolerance, const Branch& b,
                        const std::vector<TargetGroup>& groups, const Scales& k) {
    std::size_t early = 0;
    std::size_t late = 0;
    const double largest = b.target.back().velocity * k.rawPerWheelVelocity;
    if (largest > 0.0 &&
        firstReaching(c, c.high, 0, largest - tolerance - 1.0e-13 * std::fabs(largest)) ==
            c.size()) {
        return notReaching(c, tolerance);
    }
    double lowSquares = 0.0;
    double highSquares = 0.0;
    for (const TargetGroup& g : groups) {
        const Crossing from = crossing(c, tolerance, g.lowVelocity, k, early, late);
        if (from.outcome != Outcome::ranked) {
            return {from.outcome};  // uncertain: Plot's synthesis will tell
        }
        const Crossing to = crossing(c, tolerance, g.highVelocity, k, early, late);
        if (to.outcome != Outcome::ranked) {
            return {to.outcome};
        }
        const double f1 = from.first * k.wheelForcePerPoint;
        const double f2 = to.last * k.wheelForcePerPoint;
        const double slack = 1.0e-12 * (std::fabs(f1) + std::fabs(f2));
        const GroupSquares sq = groupSquares(g, std::min(f1, f2) - slack, std::max(f1, f2) + slack);
        lowSquares += sq.low;
        highSquares += sq.high;
    }
    const double n = static_cast<double>(b.target.size());
    return {Outcome::ranked, std::sqrt(lowSquares / n) * (1.0 - 1.0e-12),
            std::sqrt(highSquares / n) * (1.0 + 1.0e-12)};
}

// ---- the search ------------------------------------------------------------------------------

struct WorkItem {
    std::size_t branch;                    // 0 compression, 1 rebound
    std::size_t valve, spring, highSpeed;  // 0-based positions
};

// The smallest `top` upper bounds of a branch's scores found so far, shared by the threads:
// a combination whose lower bound exceeds the largest of them is not among the best.
class Bar {
public:
    double value() const { return value_.load(std::memory_order_relaxed); }
    void merge(const std::vector<double>& highs, std::size_t top) {
        if (top == 0) {
            return;
        }
        const std::lock_guard<std::mutex> lock(lock_);
        for (double h : highs) {
            smallest_.push_back(h);
            std::push_heap(smallest_.begin(), smallest_.end());
            if (smallest_.size() > top) {
                std::pop_heap(smallest_.begin(), smallest_.end());
                smallest_.pop_back();
            }
        }
        if (smallest_.size() == top) {
            value_.store(smallest_.front(), std::memory_order_relaxed);
        }
    }

private:
    std::mutex lock_;
    std::vector<double> smallest_;  // a max-heap
    std::atomic<double> value_{std::numeric_limits<double>::infinity()};
};

struct Search {
    const BleedData& data;
    const FinderHardware& hardware;
    std::vector<Branch> branches;
    // By bleed record index; shared by the searches of requests that offer the same popups.
    const std::map<int, BleedBound>* bleeds = nullptr;
    std::vector<std::vector<Screened>> screened;  // per branch, per combination
    std::vector<WorkItem> work;
    FinderProgress* progress;
    unsigned threads;
    std::size_t top = 0;
    std::array<Bar, 2> bars{};  // per branch, for targets screened by groups
};

std::vector<WorkItem> workItems(const std::vector<Branch>& branches) {
    std::vector<WorkItem> items;
    for (std::size_t b = 0; b < branches.size(); ++b) {
        if (branches[b].target.empty()) {
            continue;
        }
        for (std::size_t v = 0; v < branches[b].valves; ++v) {
            for (std::size_t s = 0; s < branches[b].springs; ++s) {
                for (std::size_t h = 0; h < branches[b].highSpeed.size(); ++h) {
                    items.push_back({b, v, s, h});
                }
            }
        }
    }
    return items;
}

// The bleed bounds of every low-speed record that the searched branches of `searches` use,
// and of the reference: they depend on the popups alone, not on the target or the hardware.
std::map<int, BleedBound> bleedBounds(const std::vector<std::unique_ptr<Search>>& searches,
                                      std::size_t workItems, FinderProgress* progress,
                                      unsigned threads) {
    std::vector<const Branch*> searched;
    std::vector<int> records;
    for (std::size_t which = 0; which < 2; ++which) {
        for (const auto& s : searches) {
            const Branch& b = s->branches[which];
            if (!b.target.empty()) {
                searched.push_back(&b);
                records.insert(records.end(), b.lowSpeed.begin(), b.lowSpeed.end());
                break;  // the same items in every search
            }
        }
    }
    // The reference bleed goes into every shim part.
    records.push_back(BleedData::referenceRecord);
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    const Grids grids = gridsOf(searched);
    if (progress != nullptr) {
        progress->total += records.size() + workItems;
    }
    std::vector<BleedBound> bounds(records.size());
    inParallel(records.size(), threads, [&](std::size_t i) {
        if (grids.largest > 0.0) {
            bounds[i] = bleedBound(bleedRecord(searches.front()->data, records[i]), grids.largest,
                                   grids.probes);
        }
        finished(progress);
    });
    std::map<int, BleedBound> out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        out[records[i]] = std::move(bounds[i]);
    }
    return out;
}

// ---- the shim part, approximated with a bound -----------------------------------------------

// The shim part of (v, s, h) for screening: the matrix curve resampled exactly as Plot does,
// minus the reference bleed B_ref resampled once on the largest grid (see bleedBound), its
// start smoothed as Plot smooths it. It differs from Plot's shim part by at most `tolerance`
// at every point, or its outcome says why that cannot be promised.
struct ApproximateShim {
    Outcome outcome = Outcome::missingData;
    Vector velocity;     // at least Plot's shim part less the tolerance
    Vector lowVelocity;  // at most Plot's shim part plus the tolerance; empty: as velocity
    double tolerance = 0.0;
    const Vector& low() const { return lowVelocity.empty() ? velocity : lowVelocity; }
};

// Plot smooths the start of the shim part with a ramp up to one point beyond its smallest
// velocity from the 100th point on (`correction`): point i of the first q + 2 becomes
// i v[q + 1] / (q + 2), q the smallest point. Moving every point by at most `tolerance` can
// move that smallest point only to a point within twice the tolerance of the smallest value.
// When there is none, the approximate curve's smallest point is Plot's, and its ramp ends on
// a value within the tolerance of Plot's, so every ramp point is within it too. Otherwise, with
// L and U the first and last such point, Plot's smoothing ends somewhere between L + 2 and
// U + 2, and each point before U + 2 is its own value or lies on a ramp between 0 and a value
// of the points L + 1 ... U + 1: the shim part gets a low and a high bound there. When U is
// the last point, Plot may refuse the curve, and the item is left to the full synthesis.
Outcome smoothStart(ApproximateShim& shim) {
    constexpr std::size_t searchFrom = 99;
    Vector& v = shim.velocity;
    if (v.size() <= searchFrom) {
        return Outcome::ranked;
    }
    const std::size_t smallest =
        static_cast<std::size_t>(std::min_element(v.begin() + searchFrom, v.end()) - v.begin());
    const double limit = v[smallest] + 2.0 * shim.tolerance;
    std::size_t first = smallest;
    std::size_t last = smallest;
    for (std::size_t i = searchFrom; i < v.size(); ++i) {
        if (v[i] <= limit) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (last + 1 == v.size()) {
        return first == last ? Outcome::correctionAtEnd : Outcome::uncertain;
    }
    if (first == last) {
        v = correction(std::move(v));
        return Outcome::ranked;
    }
    double low = 0.0;
    double high = 0.0;
    for (std::size_t j = first + 1; j <= last + 1; ++j) {
        low = std::min(low, v[j]);
        high = std::max(high, v[j]);
    }
    shim.lowVelocity = v;
    for (std::size_t i = 0; i < last + 2; ++i) {
        shim.lowVelocity[i] = std::min(low, v[i]);
        v[i] = std::max(high, v[i]);
    }
    return Outcome::ranked;
}

ApproximateShim approximateFromData(const Branch& b, const BleedData& d,
                                    const BleedBound& reference, const WorkItem& w) {
    const MatrixCurve c =
        matrixCurve(b, int(w.valve + 1), int(w.spring + 1), b.highSpeed[w.highSpeed]);
    ApproximateShim out;
    out.outcome = gridOutcome(c, bleedRecord(d, BleedData::referenceRecord));
    if (out.outcome != Outcome::ranked) {
        return out;
    }
    if (reference.outcome != Outcome::ranked) {
        out.outcome = Outcome::uncertain;
        return out;
    }
    Vector dyno;
    try {
        dyno = curveVelocity(*c.velocity, *c.force, forceGrid(c.force->back()));
    } catch (const Error&) {
        out.outcome = Outcome::unusableData;  // as Plot's first resampling step fails
        return out;
    }
    out.velocity.resize(dyno.size());
    double largest = 0.0;
    for (std::size_t i = 0; i < dyno.size(); ++i) {
        out.velocity[i] = dyno[i] - reference.velocity[i];
        largest = std::max(largest, std::fabs(dyno[i]) + std::fabs(reference.velocity[i]));
    }
    // The subtraction and the ramp's arithmetic round differently than Plot's on values a
    // tolerance apart: a few units in the last place of the largest value, amply covered.
    out.tolerance = reference.tolerance + 1.0e-13 * largest;
    out.outcome = smoothStart(out);
    return out;
}

// The shim part for screening: approximated where that is certain enough, else Plot's own
// with no tolerance.
ApproximateShim approximateShim(const Branch& b, const BleedData& d, const BleedBound& reference,
                                const WorkItem& w) {
    ApproximateShim out = approximateFromData(b, d, reference, w);
    if (out.outcome == Outcome::uncertain) {
        ShimOutcome exact =
            shimOf(b, d, int(w.valve + 1), int(w.spring + 1), b.highSpeed[w.highSpeed]);
        out = {exact.outcome, std::move(exact.shim.velocity), {}, 0.0};
    }
    return out;
}

// Every combination of one (valve, spring, high-speed) item, screened with its approximate
// shim part `shim`, whose block maxima are `shimBlocks`.
void screenItem(Search& s, const WorkItem& w, const ApproximateShim& shim,
                const BlockMaxima& shimBlocks) {
    const Branch& b = s.branches[w.branch];
    std::vector<Screened>& out = s.screened[w.branch];
    const std::size_t first = b.index(w.valve, w.spring, w.highSpeed, 0);
    const Scales k = scalesOf(b, s.hardware);
    Bar& bar = s.bars[w.branch];
    Bar local;
    std::vector<double> highs;
    for (std::size_t l = 0; l < b.lowSpeed.size(); ++l) {
        const BleedBound& bound = s.bleeds->find(b.lowSpeed[l])->second;
        // Plot looks the chosen bleed record up before it resamples anything.
        if (bound.outcome == Outcome::missingData || shim.outcome != Outcome::ranked ||
            bound.outcome != Outcome::ranked) {
            out[first + l] = {bound.outcome == Outcome::missingData ? Outcome::missingData
                              : shim.outcome != Outcome::ranked     ? shim.outcome
                                                                    : bound.outcome};
            continue;
        }
        const Approximate c{{shim.low(), bound.velocity},
                            {shim.velocity, bound.velocity},
                            shimBlocks,
                            bound.blocks};
        const double tolerance = shim.tolerance + bound.tolerance;
        if (b.groupLevels.empty()) {
            out[first + l] = screen(c, tolerance, b, k);
            continue;
        }
        // Many target points: the groups' bounds first, finer groups and then every point
        // only for a combination that may still be among the best.
        const auto open = [&](const Screened& x) {
            return x.outcome == Outcome::ranked && x.low <= std::min(bar.value(), local.value());
        };
        Screened x{};
        for (const std::vector<TargetGroup>& groups : b.groupLevels) {
            x = screenByGroups(c, tolerance, b, groups, k);
            if (!open(x)) {
                break;
            }
        }
        if (open(x)) {
            x = screen(c, tolerance, b, k);
            if (x.outcome == Outcome::ranked) {
                local.merge({x.high}, s.top);
                highs.push_back(x.high);
            }
        }
        out[first + l] = x;
    }
    bar.merge(highs, s.top);
}

// The bound below which the best `top` of a branch surely lie.
double threshold(const std::vector<Screened>& screened, std::size_t top) {
    std::vector<double> highs;
    for (const Screened& x : screened) {
        if (x.outcome == Outcome::ranked) {
            highs.push_back(x.high);
        }
    }
    if (top == 0 || highs.size() < top) {
        return std::numeric_limits<double>::infinity();
    }
    std::nth_element(highs.begin(), highs.begin() + std::ptrdiff_t(top - 1), highs.end());
    return highs[top - 1];
}

struct Candidate {
    std::size_t combination;
    std::size_t lowSpeed;
    Scored scored;
};

// The combinations of each (valve, spring, high-speed) item that need Plot's full synthesis:
// those the bounds could not settle and those that may be among the best `top`.
using CandidateGroup = std::pair<WorkItem, std::vector<Candidate>>;
std::vector<CandidateGroup> candidatesOf(const Search& s, std::size_t top) {
    std::vector<double> bars;
    for (const std::vector<Screened>& sc : s.screened) {
        bars.push_back(threshold(sc, top));
    }
    // Ranked combinations so far, in popup order, whose score is surely at most the bar: with
    // `top` of them, a later one whose score is surely at least the bar ranks behind them
    // (equal scores in popup order), as every combination of a tied target does.
    std::vector<std::size_t> surelyAhead(bars.size(), 0);
    std::vector<CandidateGroup> groups;
    for (const WorkItem& w : s.work) {
        const Branch& b = s.branches[w.branch];
        const std::vector<Screened>& sc = s.screened[w.branch];
        const double bar = bars[w.branch];
        std::size_t& ahead = surelyAhead[w.branch];
        std::vector<Candidate> chosen;
        for (std::size_t l = 0; l < b.lowSpeed.size(); ++l) {
            const std::size_t i = b.index(w.valve, w.spring, w.highSpeed, l);
            const bool ranked = sc[i].outcome == Outcome::ranked;
            if (sc[i].outcome == Outcome::uncertain ||
                (ranked && (sc[i].low < bar || (sc[i].low == bar && ahead < top)))) {
                chosen.push_back({i, l, {}});
            }
            if (ranked && sc[i].high <= bar) {
                ++ahead;
            }
        }
        if (!chosen.empty()) {
            groups.emplace_back(w, std::move(chosen));
        }
    }
    return groups;
}

void scoreGroup(const Search& s, CandidateGroup& g) {
    const WorkItem& w = g.first;
    const Branch& b = s.branches[w.branch];
    const ShimOutcome shim =
        shimOf(b, s.data, int(w.valve + 1), int(w.spring + 1), b.highSpeed[w.highSpeed]);
    for (Candidate& c : g.second) {
        const BleedRecord chosen = bleedRecord(s.data, b.lowSpeed[c.lowSpeed]);
        c.scored = chosen.velocity && chosen.force && shim.outcome != Outcome::ranked
                       ? Scored{shim.outcome, {}}
                       : scoreWithShim(b, s.hardware, shim.shim, chosen);
    }
}

// The popup positions of combination `i` of a branch.
FoundCombination positionsOf(const Branch& b, std::size_t i) {
    FoundCombination f;
    const std::size_t l = i % b.lowSpeed.size();
    i /= b.lowSpeed.size();
    const std::size_t h = i % b.highSpeed.size();
    i /= b.highSpeed.size();
    f.spring = int(i % b.springs) + 1;
    f.valve = int(i / b.springs) + 1;
    f.highSpeed = int(h) + 1;
    f.lowSpeed = int(l) + 1;
    return f;
}

// Ascending score, equal scores in the popups' order (valve, spring, high speed, low speed).
bool better(const FoundCombination& a, const FoundCombination& b) {
    if (a.rms != b.rms) {
        return a.rms < b.rms;
    }
    return std::tie(a.valve, a.spring, a.highSpeed, a.lowSpeed) <
           std::tie(b.valve, b.spring, b.highSpeed, b.lowSpeed);
}

void keepBest(std::vector<FoundCombination>& found, std::size_t top) {
    std::sort(found.begin(), found.end(), better);
    if (found.size() > top) {
        found.resize(top);
    }
}

// A branch's finding from its screened combinations and its fully synthesized candidates.
BranchFinding findingOf(const Branch& b, const std::vector<Screened>& screened,
                        const std::vector<CandidateGroup>& groups, std::size_t branch,
                        std::size_t top) {
    BranchFinding f;
    f.targetPoints = b.target.size();
    f.combinations = b.target.empty() ? 0 : b.combinations();
    f.largestTargetVelocity = b.target.empty() ? 0.0 : b.target.back().velocity;
    std::vector<bool> settled(screened.size(), false);
    for (const CandidateGroup& g : groups) {
        if (g.first.branch != branch) {
            continue;
        }
        for (const Candidate& c : g.second) {
            settled[c.combination] = true;
            ++f.computedExactly;
            if (c.scored.outcome == Outcome::ranked) {
                FoundCombination found = positionsOf(b, c.combination);
                found.rms = c.scored.score.rms;
                found.maxDifference = c.scored.score.maxDifference;
                f.best.push_back(found);
            } else {
                if (c.scored.outcome == Outcome::notReaching) {
                    f.farthestReach = std::max(f.farthestReach, c.scored.reach);
                }
                count(f.skipped, c.scored.outcome);
            }
        }
    }
    for (std::size_t i = 0; i < screened.size(); ++i) {
        if (!settled[i]) {
            count(f.skipped, screened[i].outcome);
        }
    }
    f.ranked = f.combinations - f.skipped.total();
    keepBest(f.best, top);
    return f;
}

// The farthest reach of the screened combinations left out for reach, into `f`: they are
// synthesized in descending order of their bound until no bound can pass the farthest found.
void reachOfScreened(const Search& s, std::size_t branch, const std::vector<Screened>& screened,
                     BranchFinding& f) {
    std::vector<std::pair<double, std::size_t>> bounds;
    for (std::size_t i = 0; i < screened.size(); ++i) {
        if (screened[i].outcome == Outcome::notReaching) {
            bounds.emplace_back(screened[i].high, i);
        }
    }
    std::sort(bounds.begin(), bounds.end(), std::greater<>());
    const Branch& b = s.branches[branch];
    const double wheelPerRaw = 1.0 / scalesOf(b, s.hardware).rawPerWheelVelocity;
    for (const auto& [bound, i] : bounds) {
        if (bound * wheelPerRaw * (1.0 + 1.0e-12) <= f.farthestReach) {
            break;
        }
        const FoundCombination p = positionsOf(b, i);
        const Scored exact = scoreByPlot(b, s.data, s.hardware, p.valve, p.spring,
                                         b.highSpeed[std::size_t(p.highSpeed - 1)],
                                         b.lowSpeed[std::size_t(p.lowSpeed - 1)]);
        f.farthestReach = std::max(f.farthestReach, exact.reach);
    }
}

bool sameBranchPopups(const BranchPopups& a, const BranchPopups& b) {
    return a.valves == b.valves && a.springs == b.springs && a.highSpeed == b.highSpeed &&
           a.lowSpeed == b.lowSpeed;
}

std::vector<Branch> branchesOf(const ValvingMatrix& m, const FinderRequest& r) {
    std::vector<Branch> b;
    b.push_back(branchWithGroups(m, r, DamperBranch::compression));
    b.push_back(branchWithGroups(m, r, DamperBranch::rebound));
    return b;
}

}  // namespace

FinderResult findSetups(const ValvingMatrix& matrix, const BleedData& bleedData,
                        const FinderRequest& request, FinderProgress* progress, unsigned threads) {
    return findSetupsAlike(matrix, bleedData, {&request}, progress, threads).front();
}

std::vector<FinderResult> findSetupsAlike(const ValvingMatrix& matrix, const BleedData& bleedData,
                                          const std::vector<const FinderRequest*>& requests,
                                          FinderProgress* progress, unsigned threads) {
    if (requests.empty()) {
        return {};
    }
    for (const FinderRequest* r : requests) {
        if (!sameBranchPopups(r->compression, requests.front()->compression) ||
            !sameBranchPopups(r->rebound, requests.front()->rebound)) {
            throw Error("Searches can share their work only when they offer the same popups.");
        }
    }
    threads = threadCount(threads);
    std::vector<std::unique_ptr<Search>> searches;
    for (const FinderRequest* r : requests) {
        searches.emplace_back(new Search{bleedData,
                                         r->hardware,
                                         branchesOf(matrix, *r),
                                         nullptr,
                                         {},
                                         {},
                                         progress,
                                         threads,
                                         r->top});
        Search& s = *searches.back();
        s.work = workItems(s.branches);
        for (const Branch& b : s.branches) {
            s.screened.emplace_back(b.target.empty() ? 0 : b.combinations());
        }
    }
    // Every (valve, spring, high-speed) item that one of the searches screens: its approximate
    // shim part does not depend on the target or the hardware, so it is made once for all.
    std::vector<WorkItem> items;
    for (std::size_t which = 0; which < 2; ++which) {
        for (const auto& s : searches) {
            if (!s->branches[which].target.empty()) {
                for (const WorkItem& w : s->work) {
                    if (w.branch == which) {
                        items.push_back(w);
                    }
                }
                break;  // the same items in every search
            }
        }
    }
    const std::map<int, BleedBound> bleeds = bleedBounds(searches, items.size(), progress, threads);
    for (const auto& s : searches) {
        s->bleeds = &bleeds;
    }
    const BleedBound& reference = bleeds.find(BleedData::referenceRecord)->second;
    inParallel(items.size(), threads, [&](std::size_t i) {
        if (!cancelled(progress)) {
            const WorkItem& w = items[i];
            const ApproximateShim shim =
                approximateShim(searches.front()->branches[w.branch], bleedData, reference, w);
            const BlockMaxima shimBlocks = blockMaxima(shim.velocity);
            for (const auto& s : searches) {
                if (!s->branches[w.branch].target.empty()) {
                    screenItem(*s, w, shim, shimBlocks);
                }
            }
        }
        finished(progress);
    });
    std::vector<std::vector<CandidateGroup>> groups;
    std::vector<std::pair<std::size_t, std::size_t>> jobs;  // (search, group)
    for (std::size_t i = 0; i < searches.size(); ++i) {
        groups.push_back(candidatesOf(*searches[i], searches[i]->top));
        for (std::size_t g = 0; g < groups.back().size(); ++g) {
            jobs.emplace_back(i, g);
        }
    }
    if (progress != nullptr) {
        progress->total += jobs.size();
    }
    inParallel(jobs.size(), threads, [&](std::size_t i) {
        if (!cancelled(progress)) {
            scoreGroup(*searches[jobs[i].first], groups[jobs[i].first][jobs[i].second]);
        }
        finished(progress);
    });
    std::vector<FinderResult> results(searches.size());
    if (cancelled(progress)) {
        for (FinderResult& r : results) {
            r.cancelled = true;
        }
        return results;
    }
    for (std::size_t i = 0; i < searches.size(); ++i) {
        const Search& s = *searches[i];
        FinderResult& result = results[i];
        result.compression = findingOf(s.branches[0], s.screened[0], groups[i], 0, s.top);
        result.rebound = findingOf(s.branches[1], s.screened[1], groups[i], 1, s.top);
        reachOfScreened(s, 0, s.screened[0], result.compression);
        reachOfScreened(s, 1, s.screened[1], result.rebound);
    }
    return results;
}

FinderResult findSetupsByBruteForce(const ValvingMatrix& matrix, const BleedData& bleedData,
                                    const FinderRequest& request, unsigned threads) {
    const std::vector<Branch> branches = branchesOf(matrix, request);
    const std::vector<WorkItem> work = workItems(branches);
    std::vector<CandidateGroup> groups;
    for (const WorkItem& w : work) {
        const Branch& b = branches[w.branch];
        std::vector<Candidate> all;
        for (std::size_t l = 0; l < b.lowSpeed.size(); ++l) {
            all.push_back({b.index(w.valve, w.spring, w.highSpeed, l), l, {}});
        }
        groups.emplace_back(w, std::move(all));
    }
    // Plot's synthesis of a combination is withBleed(shimPart(v, s, h), l): the shim part is
    // computed once per (v, s, h) item, as Plot would compute it for each of its low-speed
    // items, and every combination is completed and scored in full. No bound is used.
    const Search s{bleedData, request.hardware, branches, {}, {}, {}, nullptr, 1, request.top};
    inParallel(groups.size(), threadCount(threads),
               [&](std::size_t i) { scoreGroup(s, groups[i]); });
    FinderResult result;
    const std::vector<Screened> none0(branches[0].target.empty() ? 0 : branches[0].combinations());
    const std::vector<Screened> none1(branches[1].target.empty() ? 0 : branches[1].combinations());
    result.compression = findingOf(branches[0], none0, groups, 0, request.top);
    result.rebound = findingOf(branches[1], none1, groups, 1, request.top);
    return result;
}

std::optional<TargetScore> scoreCombination(const ValvingMatrix& matrix, const BleedData& bleedData,
                                            const FinderRequest& request, DamperBranch branch,
                                            const FoundCombination& p) {
    const Branch b = branchOf(matrix, request, branch);
    if (b.target.empty() || p.highSpeed < 1 || std::size_t(p.highSpeed) > b.highSpeed.size() ||
        p.lowSpeed < 1 || std::size_t(p.lowSpeed) > b.lowSpeed.size()) {
        return std::nullopt;
    }
    const Scored s = scoreByPlot(b, bleedData, request.hardware, p.valve, p.spring,
                                 b.highSpeed[std::size_t(p.highSpeed - 1)],
                                 b.lowSpeed[std::size_t(p.lowSpeed - 1)]);
    return s.outcome == Outcome::ranked ? std::optional<TargetScore>(s.score) : std::nullopt;
}

std::optional<CombinationCurve> combinationCurve(const ValvingMatrix& matrix,
                                                 const BleedData& bleedData,
                                                 const FinderRequest& request, DamperBranch branch,
                                                 const FoundCombination& p) {
    const Branch b = branchOf(matrix, request, branch);
    if (p.highSpeed < 1 || std::size_t(p.highSpeed) > b.highSpeed.size() || p.lowSpeed < 1 ||
        std::size_t(p.lowSpeed) > b.lowSpeed.size()) {
        return std::nullopt;
    }
    const MatrixCurve c =
        matrixCurve(b, p.valve, p.spring, b.highSpeed[std::size_t(p.highSpeed - 1)]);
    const BleedRecord reference = bleedRecord(bleedData, BleedData::referenceRecord);
    const BleedRecord chosen = bleedRecord(bleedData, b.lowSpeed[std::size_t(p.lowSpeed - 1)]);
    if (!chosen.velocity || !chosen.force || gridOutcome(c, reference) != Outcome::ranked) {
        return std::nullopt;
    }
    try {
        const WheelCurve w =
            wheelCurveOf(b, request.hardware,
                         synthesizeBranch(*c.velocity, *c.force, *reference.velocity,
                                          *reference.force, *chosen.velocity, *chosen.force));
        if (branch == DamperBranch::compression) {
            return CombinationCurve{w.compression_velocity, w.compression_force};
        }
        return CombinationCurve{w.rebound_velocity, w.rebound_force};
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::vector<CompleteSetup> bestCompleteSetups(const FinderResult& r, std::size_t count) {
    std::vector<CompleteSetup> all;
    const double nc = static_cast<double>(r.compression.targetPoints);
    const double nr = static_cast<double>(r.rebound.targetPoints);
    for (const FoundCombination& c : r.compression.best) {
        for (const FoundCombination& b : r.rebound.best) {
            const double squares = nc * c.rms * c.rms + nr * b.rms * b.rms;
            all.push_back(
                {c, b, std::sqrt(squares / (nc + nr)), std::max(c.maxDifference, b.maxDifference)});
        }
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const CompleteSetup& a, const CompleteSetup& b) { return a.rms < b.rms; });
    if (all.size() > count) {
        all.resize(count);
    }
    return all;
}

}  // namespace kav
