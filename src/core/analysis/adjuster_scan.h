#pragma once

// An adjuster scan: the last plotted damper with one adjuster moved to its neighbouring
// positions, as wheel curves in the units in force.

#include <array>
#include <optional>
#include <string>

#include "core/analysis/scan_positions.h"
#include "core/synthesis/curve_record.h"
#include "core/synthesis/damper_synthesis.h"
#include "core/synthesis/valving_data.h"

namespace kav {

enum class ScanBranch { Compression, Rebound };
enum class ScanSpeed { LowSpeed, HighSpeed };

// Which adjuster a scan moves: LSC, HSC, LSR or HSR.
struct ScanKind {
    ScanBranch branch;
    ScanSpeed speed;
};

// "LSC", "HSC", "LSR" or "HSR".
std::string adjusterName(ScanKind kind);

// The data indices of the scanned branch as the last Plot stored them: valve and spring by
// popup position, the two adjusters by click number + 1.
struct BranchSetup {
    int valve = 1;
    int spring = 1;
    int lowSpeed = 1;
    int highSpeed = 1;
};

// How every scan curve goes to the wheel: the area ratio (compscale or rebscale), gas force
// and motion ratio of the curve of the last Plot, and the unit factors of the units in force.
struct ScanDrawing {
    double areaRatio = 1.0;
    double gasforce = 0.0;
    double motionratio = 1.0;
    UnitFactors units;
};

// One scan curve at the wheel, in display units; rebound forces negative.
struct ScanLine {
    int position = 0;  // the data index of the scanned adjuster
    Vector velocity;
    Vector force;
};

// The ten curves of a scan, computed step by step so that the curves of the steps before a
// failing one can be shown. What does not change from step to step is computed once: for a
// low-speed scan the shim part of the matrix curve, for a high-speed scan nothing (each step
// has its own matrix curve). A step at the same position as the step before (the ends of
// the range) gives the same curve without computing it again.
class AdjusterScan {
public:
    // Throws kav::Error when the fixed part cannot be computed (a low-speed scan whose matrix
    // curve or reference bleed is missing or unusable).
    AdjusterScan(const ValvingMatrix& matrix, const BleedData& bleedData, ScanKind kind,
                 BranchSetup setup, ScanDrawing drawing);

    // The data index of each step, element j - 1 for step j.
    const std::array<int, kScanSteps>& positions() const { return positions_; }

    // The curve of step j (1 ... 10). Throws kav::Error naming the adjuster, the step and the
    // position when the data do not reach that position or its curve cannot be synthesized.
    const ScanLine& step(int j);

private:
    BranchCurve branchAt(int position) const;
    ScanLine atWheel(int position, BranchCurve branch) const;

    const ValvingMatrix& matrix_;
    const BleedData& bleedData_;
    ScanKind kind_;
    BranchSetup setup_;
    ScanDrawing drawing_;
    std::array<int, kScanSteps> positions_{};
    std::optional<ShimPart> fixedShim_;
    std::optional<ScanLine> last_;
};

}  // namespace kav
