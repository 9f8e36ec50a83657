/*
 * Computes the curves of a scan on demand. The constructor fixes the list of positions and
 * whatever stays the same, then step() picks a position, branchAt() joins shim part and bleed into
 * a damper curve, and atWheel() converts that to wheel values. The matrix and the bleed data are
 * held by reference, so both must outlive the scan.
 */
#include "core/analysis/adjuster_scan.h"

#include <utility>

#include "core/error.h"

namespace kav {

namespace {

bool lowSpeed(ScanKind kind) {
    return kind.speed == ScanSpeed::LowSpeed;
}

bool compression(ScanKind kind) {
    return kind.branch == ScanBranch::Compression;
}

int scannedPosition(ScanKind kind, const BranchSetup& setup) {
    return lowSpeed(kind) ? setup.lowSpeed : setup.highSpeed;
}

int upperEdge(ScanKind kind) {
    return lowSpeed(kind) ? kLowSpeedScanUpperEdge : kHighSpeedScanUpperEdge;
}

const ValvingTable& velocities(const ValvingMatrix& m, ScanKind kind) {
    return compression(kind) ? m.compvel : m.rebvel;
}

const ValvingTable& forces(const ValvingMatrix& m, ScanKind kind) {
    return compression(kind) ? m.compforce : m.rebforce;
}

// The shim part of the matrix curve at high-speed position `highSpeed`.
ShimPart shimAt(const ValvingMatrix& m, const BleedData& b, ScanKind kind, const BranchSetup& s,
                int highSpeed) {
    // Only the reference bleed enters here. The bleed of the wanted low-speed position is brought
    // in later by withBleed, so this result depends on the high-speed position but not on the
    // low-speed one.
    const int reference = BleedData::referenceRecord;
    return shimPart(velocities(m, kind).data(s.valve, s.spring, highSpeed),
                    forces(m, kind).data(s.valve, s.spring, highSpeed), b.bleedvel.data(reference),
                    b.bleedforce.data(reference));
}

}  // namespace

std::string adjusterName(ScanKind kind) {
    std::string name = lowSpeed(kind) ? "LS" : "HS";
    name += compression(kind) ? "C" : "R";
    return name;
}

AdjusterScan::AdjusterScan(const ValvingMatrix& matrix, const BleedData& bleedData, ScanKind kind,
                           BranchSetup setup, ScanDrawing drawing)
    : matrix_(matrix), bleedData_(bleedData), kind_(kind), setup_(setup), drawing_(drawing) {
    positions_ = scanPositions(scannedPosition(kind, setup), upperEdge(kind));
    // A filled fixedShim_ is also what tells branchAt that the low-speed adjuster is the one
    // moving; a high-speed scan must leave it empty.
    if (lowSpeed(kind)) {
        try {
            fixedShim_ = shimAt(matrix, bleedData, kind, setup, setup.highSpeed);
        } catch (const Error& e) {
            throw Error(adjusterName(kind) + " scan: the matrix curve of the plotted set-up " +
                        "cannot be used: " + e.what());
        }
    }
}

// `position` indexes the bleed data in a low-speed scan and the matrix in a high-speed scan; the
// other adjuster stays where the set-up has it.
BranchCurve AdjusterScan::branchAt(int position) const {
    if (fixedShim_) {
        return withBleed(*fixedShim_, bleedData_.bleedvel.data(position),
                         bleedData_.bleedforce.data(position));
    }
    const ShimPart shim = shimAt(matrix_, bleedData_, kind_, setup_, position);
    return withBleed(shim, bleedData_.bleedvel.data(setup_.lowSpeed),
                     bleedData_.bleedforce.data(setup_.lowSpeed));
}

// The branch at the wheel, converted exactly as a stored curve is.
ScanLine AdjusterScan::atWheel(int position, BranchCurve branch) const {
    // Just the scanned branch is filled in below, so the one area ratio can go into both scales
    // without affecting the result.
    CurveRecord r;
    r.compscale = drawing_.areaRatio;
    r.rebscale = drawing_.areaRatio;
    r.gasforce = drawing_.gasforce;
    r.motionratio = drawing_.motionratio;
    if (compression(kind_)) {
        r.cmpvelocity = std::move(branch.velocity);
        r.cmpforce = std::move(branch.forceGrid);
        WheelCurve w = wheelCurve(r, drawing_.units);
        return {position, std::move(w.compression_velocity), std::move(w.compression_force)};
    }
    r.rebvelocity = std::move(branch.velocity);
    r.rebforce = std::move(branch.forceGrid);
    // The sign changes before the conversion, so wheelCurve receives rebound forces as negative
    // values.
    for (double& f : r.rebforce) {
        f = -1.0 * f;
    }
    WheelCurve w = wheelCurve(r, drawing_.units);
    return {position, std::move(w.rebound_velocity), std::move(w.rebound_force)};
}

// The reference points into last_, so a later call for another position overwrites the curve; copy
// it to keep it.
const ScanLine& AdjusterScan::step(int j) {
    if (j < 1 || j > kScanSteps) {
        throw Error("A scan has steps 1 to " + std::to_string(kScanSteps) + ", not " +
                    std::to_string(j) + ".");
    }
    const int position = positions_[std::size_t(j - 1)];
    if (last_ && last_->position == position) {
        return *last_;
    }
    try {
        last_ = atWheel(position, branchAt(position));
    } catch (const Error& e) {
        // Without this, last_ would still hold the curve of an earlier step after the failure. In
        // the message the click is one below the position: position 5 is click 4.
        last_.reset();
        throw Error(adjusterName(kind_) + " scan, step " + std::to_string(j) + ": position " +
                    std::to_string(position) + " (click " + std::to_string(position - 1) +
                    ") cannot be drawn: " + e.what());
    }
    return *last_;
}

}  // namespace kav
