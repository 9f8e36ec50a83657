/*
 * Expresses damper curves and damping targets as lines ready to plot, either as ratios of critical
 * damping or as forces. Stored curves go through wheelCurve in SI and are divided by critical
 * damping, and DampingRatioCache keeps those results per place until an input changes. The target
 * functions sample targetForce or targetRatio over a velocity range. Velocities enter and leave in
 * display units while the calculation between them is in SI.
 */
#include "core/analysis/damping_ratio.h"

#include <algorithm>
#include <cmath>

namespace kav {

namespace {

// The ratios of one branch from its SI forces and velocities, each placed at its velocity in
// display units. A sample at rest or below has no ratio and is left out. The ratio is
// dampingRatio's |F| / (c_crit v), written out here so that the loop over some thousand
// samples per branch stays free of calls.
RatioLine ratioLine(const Vector& velocity, const Vector& force, double perMs, double cCrit) {
    // The shorter vector sets the count, so neither is read past its end.
    const std::size_t n = std::min(velocity.size(), force.size());
    RatioLine line;
    line.velocity.reserve(n);
    line.ratio.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double v = velocity[i];
        // Skipped samples leave no gap, so an index in the line need not match the index in the
        // input. With c_crit 5000, 250 N at 0.1 m/s gives 250 / 500 = 0.5, placed at 3.937 in US
        // units.
        if (v > 0.0) {
            line.velocity.push_back(v * perMs);
            line.ratio.push_back(std::abs(force[i]) / (cCrit * v));
        }
    }
    return line;
}

}  // namespace

DampingRatioCurve dampingRatioCurve(const CurveRecord& record, const CornerModel& corner,
                                    UnitSystem display) {
    // SI is used whatever the display units are, since c_crit is in N s/m; the display system only
    // moves the points along the velocity axis.
    const WheelCurve si = wheelCurve(record, UnitFactors::si());
    const double perMs = UnitFactors::of(display).velocity;
    const double cCrit = criticalDamping(corner);
    DampingRatioCurve out;
    out.bump = ratioLine(si.compression_velocity, si.compression_force, perMs, cCrit);
    out.rebound = ratioLine(si.rebound_velocity, si.rebound_force, perMs, cCrit);
    return out;
}

std::vector<DampingRatioCurve> dampingRatioCurves(const std::vector<CurveRecord>& plotdata,
                                                  int counter, const CornerModel& corner,
                                                  UnitSystem display) {
    std::vector<DampingRatioCurve> curves;
    // `counter` is one more than the number of curves to take: 4 gives the first three, numbered 1
    // to 3. Cutting off at 0 comes before the conversion to an unsigned size, where a negative
    // value would turn into a huge one.
    const std::size_t stored = std::min(plotdata.size(), std::size_t(std::max(counter - 1, 0)));
    curves.reserve(stored);
    for (std::size_t i = 0; i < stored; ++i) {
        curves.push_back(dampingRatioCurve(plotdata[i], corner, display));
        curves.back().number = int(i) + 1;
    }
    return curves;
}

// What one curve's ratios were computed from, and the ratios.
struct DampingRatioCache::Kept {
    // Full copies of the inputs, compared by value, so a record changed in place is noticed. The
    // order of the fields must stay that of the brace list in ratios().
    Vector cmpvelocity;
    Vector cmpforce;
    Vector rebvelocity;
    Vector rebforce;
    double compscale = 0;
    double rebscale = 0;
    double gasforce = 0;
    double motionratio = 0;
    // The one value through which the corner affects the ratios: a change of its targets alone
    // causes no new computation.
    double cCrit = 0;
    UnitSystem display = UnitSystem::SI;
    DampingRatioCurve ratios;

    // Values that are no number never equal themselves: such a curve is computed each time.
    bool madeFrom(const CurveRecord& r, double criticalDamping, UnitSystem system) const {
        // The single numbers are compared first, so a change in one of them spares the walk
        // through the vectors.
        return display == system && cCrit == criticalDamping && compscale == r.compscale &&
               rebscale == r.rebscale && gasforce == r.gasforce && motionratio == r.motionratio &&
               cmpvelocity == r.cmpvelocity && cmpforce == r.cmpforce &&
               rebvelocity == r.rebvelocity && rebforce == r.rebforce;
    }
};

const DampingRatioCurve& DampingRatioCache::ratios(std::size_t place, const CurveRecord& record,
                                                   const CornerModel& corner, UnitSystem display) {
    // New places start as null pointers and are filled at their first use. Growing moves just the
    // pointers, so references handed out for other places stay valid; recomputing a place ends
    // those to its old ratios.
    if (kept_.size() <= place) {
        kept_.resize(place + 1);
    }
    std::shared_ptr<Kept>& kept = kept_[place];
    const double cCrit = criticalDamping(corner);
    if (!kept || !kept->madeFrom(record, cCrit, display)) {
        kept = std::make_shared<Kept>(Kept{record.cmpvelocity, record.cmpforce, record.rebvelocity,
                                           record.rebforce, record.compscale, record.rebscale,
                                           record.gasforce, record.motionratio, cCrit, display,
                                           dampingRatioCurve(record, corner, display)});
    }
    return kept->ratios;
}

double targetRatio(const CornerModel& corner, DamperBranch branch, double velocity) {
    const RatioPair& ratio =
        branch == DamperBranch::compression ? corner.targets.bump : corner.targets.rebound;
    // Past the knee the ratio drifts from `low` towards `high` instead of jumping: with 0.6 and
    // 0.3 and a knee at 0.1, it is (0.06 + 0.03) / 0.2 = 0.45 at 0.2 m/s. At rest the first case
    // applies, so nothing is divided by zero.
    const double knee = corner.targets.knee;
    // The target force over c_crit v, with c_crit cancelled.
    return velocity <= knee ? ratio.low
                            : (ratio.low * knee + ratio.high * (velocity - knee)) / velocity;
}

std::vector<TargetPoint> sampledTarget(const CornerModel& corner, DamperBranch branch,
                                       UnitFactors units, double minVelocity, double maxVelocity,
                                       std::size_t count) {
    std::vector<TargetPoint> points;
    points.reserve(count);
    // Counting from 1 leaves out minVelocity itself: a range of 0 to 10 with five points gives 2,
    // 4, 6, 8 and 10.
    for (std::size_t i = 1; i <= count; ++i) {
        // The last one is the top of the range itself, whatever the rounding.
        const double v =
            i == count ? maxVelocity
                       : minVelocity + (maxVelocity - minVelocity) * double(i) / double(count);
        points.push_back({v, targetForce(corner, branch, v / units.velocity) / units.force});
    }
    return points;
}

std::vector<TargetPoint> targetForceLine(const CornerModel& corner, DamperBranch branch,
                                         UnitSystem display, double maxVelocity) {
    const UnitFactors units = UnitFactors::of(display);
    const double knee = corner.targets.knee * units.velocity;
    // The target consists of two straight pieces, so the origin, the knee and the end draw it
    // exactly.
    std::vector<TargetPoint> points{{0.0, 0.0}};
    const auto add = [&](double v) {
        points.push_back({v, targetForce(corner, branch, v / units.velocity) / units.force});
    };
    // A knee at or beyond the end is left out, and the line is then a single straight piece.
    if (knee < maxVelocity) {
        add(knee);
    }
    if (maxVelocity > 0.0) {
        add(maxVelocity);
    }
    return points;
}

RatioLine targetRatioLine(const CornerModel& corner, DamperBranch branch, UnitSystem display,
                          double maxVelocity, std::size_t count) {
    const double perMs = UnitFactors::of(display).velocity;
    const double knee = corner.targets.knee * perMs;
    RatioLine line;
    if (!(maxVelocity > 0.0)) {
        return line;
    }
    for (std::size_t i = 1; i <= count; ++i) {
        const double v = maxVelocity * double(i) / double(count);
        const double previous = maxVelocity * double(i - 1) / double(count);
        // The knee gets its own point when it falls between two samples, so the bend is drawn
        // where it is. For a range up to 10 with five samples and a knee at 3, the velocities are
        // 2, 3, 4, 6, 8 and 10. The strict comparisons keep a knee that lies on a sample from
        // appearing twice.
        if (previous < knee && knee < v) {
            line.velocity.push_back(knee);
            line.ratio.push_back(targetRatio(corner, branch, knee / perMs));
        }
        line.velocity.push_back(v);
        line.ratio.push_back(targetRatio(corner, branch, v / perMs));
    }
    return line;
}

double ratioAxisTop(const CornerModel& corner) {
    const DampingTargets& t = corner.targets;
    const double largest = std::max({t.bump.low, t.bump.high, t.rebound.low, t.rebound.high});
    // Leaves half as much again above the largest target ratio, but the axis always reaches 1,
    // critical damping: 0.8 gives 1.2, while 0.5 would give 0.75 and gets 1.
    return std::max(1.0, 1.5 * largest);
}

}  // namespace kav
