#include "core/synthesis/damper_synthesis.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

#include "core/error.h"
#include "core/synthesis/curve_interpolation.h"
#include "core/text/shown_text.h"

namespace kav {

namespace {

constexpr double pi = 3.141592653589793;

// The grid points that the bleed ramp replaces: the grid must reach at least 99 N.
constexpr std::size_t bleedRampPoints = 100;

// A typed or listed text in a message, in double quotes, its control characters escaped.
std::string quoted(const std::string& text) {
    std::string out = shownText(text);
    out.insert(out.begin(), '"');
    out += '"';
    return out;
}

// The field names of the four typed set-up texts, as the main window labels them.
constexpr const char* motionRatioField = "Motion Ratio [W/D]";
constexpr const char* pistonField = "Piston";
constexpr const char* internalShaftField = "Internal Shaft";
constexpr const char* externalShaftField = "External Shaft";

// The numeric value of a typed field, named as the user sees it.
double fieldValue(const std::string& text, const char* field) {
    const auto value = parseNumber(text);
    if (!value) {
        throw Error(std::string("The field \"") + field + "\" holds " + quoted(text) +
                    ", which is not a number.");
    }
    return *value;
}

// Annular piston area around a shaft, mm^2: piston^2 * pi / 4 - shaft^2 * pi / 4.
double annulusArea(double piston, double shaft) {
    return piston * piston * pi / 4 - shaft * shaft * pi / 4;
}

// A typed diameter in mm: a finite number (parseNumber gives no other) above 0, or for a
// shaft also 0 (a damper without that shaft). A negative diameter is a typing error, even
// though its square would give the area of the positive one.
double diameterValue(const std::string& text, const char* field, bool mayBeZero) {
    const double value = fieldValue(text, field);
    if (value < 0.0 || (value == 0.0 && !mayBeZero)) {
        throw Error(
            std::string("The field \"") + field + "\" holds " + quoted(text) + ": a " +
            (mayBeZero ? "shaft diameter must be 0 or more" : "diameter must be more than 0") +
            " mm.");
    }
    return value;
}

double areaRatio(const DamperSetup& setup, const std::string& shaftText, const char* shaftField,
                 const char* side) {
    const double piston = diameterValue(setup.piston, pistonField, false);
    const double shaft = diameterValue(shaftText, shaftField, true);
    const double area = annulusArea(piston, shaft);
    if (!std::isfinite(area)) {
        throw Error(std::string("The ") + side + " piston area of the field \"Piston\" (" +
                    quoted(setup.piston) + ") around the field \"" + shaftField + "\" (" +
                    quoted(shaftText) + ") is beyond any number of mm\u00b2.");
    }
    if (!(area > 0.0)) {
        throw Error(std::string("The ") + side + " piston area is " + messageNumber(area) +
                    " mm\u00b2: the field \"Piston\" (" + quoted(setup.piston) +
                    ") must be larger than the field \"" + shaftField + "\" (" + quoted(shaftText) +
                    ").");
    }
    return area / referenceArea;
}

// One branch of a set-up and where its data lie.
struct BranchChoice {
    std::string context;  // the branch and its set-up, for messages
    const ValvingTable& velocity;
    const ValvingTable& force;
    int valve, spring, highSpeed, lowSpeed;
};

BranchChoice compressionChoice(const ValvingMatrix& m, const DamperSetup& s, const DataIndices& i) {
    return {"Compression curve (valve " + quoted(s.compressionValve.item) + ", spring " +
                quoted(s.compressionSpring.item) + ", HSC " + quoted(s.hsc.item) + ", LSC " +
                quoted(s.lsc.item) + "; compvel{" + std::to_string(i.compressionValve) + "," +
                std::to_string(i.compressionSpring) + "}(" + std::to_string(i.hsc) +
                "), bleed record " + std::to_string(i.lsc) + ")",
            m.compvel,
            m.compforce,
            i.compressionValve,
            i.compressionSpring,
            i.hsc,
            i.lsc};
}

BranchChoice reboundChoice(const ValvingMatrix& m, const DamperSetup& s, const DataIndices& i) {
    return {"Rebound curve (valve " + quoted(s.reboundValve.item) + ", spring " +
                quoted(s.reboundSpring.item) + ", HSR " + quoted(s.hsr.item) + ", LSR " +
                quoted(s.lsr.item) + "; rebvel{" + std::to_string(i.reboundValve) + "," +
                std::to_string(i.reboundSpring) + "}(" + std::to_string(i.hsr) +
                "), bleed record " + std::to_string(i.lsr) + ")",
            m.rebvel,
            m.rebforce,
            i.reboundValve,
            i.reboundSpring,
            i.hsr,
            i.lsr};
}

BranchCurve synthesizeFromData(const BranchChoice& b, const BleedData& bleedData) {
    try {
        const int reference = BleedData::referenceRecord;
        return synthesizeBranch(
            b.velocity.data(b.valve, b.spring, b.highSpeed),
            b.force.data(b.valve, b.spring, b.highSpeed), bleedData.bleedvel.data(reference),
            bleedData.bleedforce.data(reference), bleedData.bleedvel.data(b.lowSpeed),
            bleedData.bleedforce.data(b.lowSpeed));
    } catch (const Error& e) {
        throw Error(b.context + ": " + e.what());
    }
}

// Runs one resampling step; its failure says which curve it was.
template <typename Step>
Vector resampled(const char* which, Step step) {
    try {
        return step();
    } catch (const Error& e) {
        throw Error(std::string(which) + ": " + e.what());
    }
}

Vector checkedGrid(const Vector& dynoForce) {
    if (dynoForce.empty()) {
        throw Error("the valving-matrix curve has no points.");
    }
    Vector grid = forceGrid(dynoForce.back());
    if (grid.size() < bleedRampPoints) {
        throw Error("the valving-matrix curve reaches only " + messageNumber(dynoForce.back()) +
                    " N: its force grid has " + std::to_string(grid.size()) +
                    " points, and the bleed ramp needs at least 100 (a largest force of at "
                    "least 99 N).");
    }
    return grid;
}

}  // namespace

int adjusterIndex(const PopupChoice& choice, const char* popup) {
    const auto value = parseNumber(choice.item);
    const std::string shown =
        std::string("The adjuster popup \"") + popup + "\" shows " + quoted(choice.item);
    if (!value || *value != std::trunc(*value)) {
        throw Error(shown + ", which is not a whole number of clicks.");
    }
    if (std::fabs(*value) > 1.0e6) {
        throw Error(shown + ", which is beyond any adjuster position.");
    }
    return static_cast<int>(*value) + 1;
}

DataIndices dataIndices(const DamperSetup& s) {
    return {s.compressionValve.position, s.compressionSpring.position, adjusterIndex(s.lsc, "LSC"),
            adjusterIndex(s.hsc, "HSC"), s.reboundValve.position,      s.reboundSpring.position,
            adjusterIndex(s.lsr, "LSR"), adjusterIndex(s.hsr, "HSR")};
}

double motionRatioValue(const DamperSetup& setup) {
    const char* field = motionRatioField;
    const double value = fieldValue(setup.motionRatio, field);
    if (!(value > 0.0) || !std::isfinite(value)) {
        throw Error(std::string("The field \"") + field + "\" holds " + quoted(setup.motionRatio) +
                    ": the motion ratio must be greater than 0.");
    }
    return value;
}

AreaRatios areaRatios(const DamperSetup& setup) {
    return {areaRatio(setup, setup.internalShaft, internalShaftField, "compression"),
            areaRatio(setup, setup.externalShaft, externalShaftField, "rebound")};
}

namespace {

// A control character (a line break, ESC, ...) cannot be typed: a text holding one came from
// a damaged or hostile set-up file, and its label lines would break the export block.
void checkTypedTexts(const DamperSetup& setup) {
    const std::pair<const std::string*, const char*> fields[] = {
        {&setup.motionRatio, motionRatioField},
        {&setup.internalShaft, internalShaftField},
        {&setup.externalShaft, externalShaftField},
        {&setup.piston, pistonField},
    };
    for (const auto& [text, field] : fields) {
        if (const auto at = controlCharacterAt(*text)) {
            throw Error(std::string("The field \"") + field + "\" holds " + quoted(*text) +
                        ": character " + std::to_string(*at) +
                        " is a control character, which a typed number cannot hold.");
        }
    }
}

// Throws kav::Error naming the first value of `values` that is not finite (`finiteOnly`) or
// not of a usable size (usableWheelValue), and the typed fields that scale the curve.
void checkCurvePart(const Vector& values, const char* what, const DamperSetup& setup,
                    bool finiteOnly) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double value = values[i];
        if (finiteOnly ? std::isfinite(value) : usableWheelValue(value)) {
            continue;
        }
        throw Error(std::string("The set-up gives no ") + (finiteOnly ? "finite" : "usable") +
                    " curve: the " + what + " at the wheel is " + messageNumber(value) +
                    " at point " + std::to_string(i + 1) + " of " + std::to_string(values.size()) +
                    (finiteOnly ? ""
                                : ", beyond the sizes a curve is computed with (0, or 1e-150 "
                                  "to 1e150)") +
                    ". The typed fields: \"" + motionRatioField + "\" " +
                    quoted(setup.motionRatio) + ", \"" + internalShaftField + "\" " +
                    quoted(setup.internalShaft) + ", \"" + externalShaftField + "\" " +
                    quoted(setup.externalShaft) + ", \"" + pistonField + "\" " +
                    quoted(setup.piston) + ".");
    }
}

// Whether every value is 0 or of a usable size (usableWheelValue), which also makes it finite.
bool allUsable(const Vector& values) {
    bool usable = true;
    for (const double value : values) {
        const double size = std::fabs(value);
        usable &= value == 0.0 || (size >= smallestWheelValue && size <= largestWheelValue);
    }
    return usable;
}

// A curve is stored and drawn only when every value at the wheel is a finite number of a
// usable size (usableWheelValue): huge or tiny diameters and motion ratios can overflow the
// unit and area factors, or move the curve to where reading it between samples gives 0 (a
// motion ratio of 1e300). A value that is no number is named first.
void checkFiniteCurve(const Vector& compressionVelocity, const Vector& compressionForce,
                      const Vector& reboundVelocity, const Vector& reboundForce,
                      const DamperSetup& setup) {
    const std::pair<const Vector*, const char*> parts[] = {
        {&compressionVelocity, "compression velocity"},
        {&compressionForce, "compression force"},
        {&reboundVelocity, "rebound velocity"},
        {&reboundForce, "rebound force"},
    };
    if (allUsable(compressionVelocity) && allUsable(compressionForce) &&
        allUsable(reboundVelocity) && allUsable(reboundForce)) {
        return;  // the usual case, in one pass; otherwise the first fault is found and named
    }
    for (const bool finiteOnly : {true, false}) {
        for (const auto& [values, what] : parts) {
            checkCurvePart(*values, what, setup, finiteOnly);
        }
    }
}

}  // namespace

namespace {

// The shim part, and in `reference` the reference bleed on its grid.
ShimPart shimPartKeeping(const Vector& dynoVelocity, const Vector& dynoForce,
                         const Vector& referenceBleedVelocity, const Vector& referenceBleedForce,
                         Vector& reference) {
    ShimPart out;
    out.forceGrid = checkedGrid(dynoForce);
    const Vector& grid = out.forceGrid;
    Vector shim = resampled("the valving-matrix curve",
                            [&] { return curveVelocity(dynoVelocity, dynoForce, grid); });
    reference = resampled("the reference bleed curve", [&] {
        return bleed(referenceBleedVelocity, referenceBleedForce, grid).xspline;
    });
    // The shim stack's part of the velocity: the matrix curve without its reference bleed.
    for (std::size_t i = 0; i < shim.size(); ++i) {
        shim[i] = shim[i] - reference[i];
    }
    out.velocity = resampled("the shim part (valving-matrix curve minus reference bleed)",
                             [&] { return correction(std::move(shim)); });
    return out;
}

// The branch: the shim part plus a bleed already on its grid.
BranchCurve withResampledBleed(ShimPart shim, const Vector& chosen) {
    BranchCurve out;
    out.velocity = std::move(shim.velocity);
    for (std::size_t i = 0; i < out.velocity.size(); ++i) {
        out.velocity[i] = out.velocity[i] + chosen[i];
    }
    out.forceGrid = std::move(shim.forceGrid);
    return out;
}

}  // namespace

ShimPart shimPart(const Vector& dynoVelocity, const Vector& dynoForce,
                  const Vector& referenceBleedVelocity, const Vector& referenceBleedForce) {
    Vector reference;
    return shimPartKeeping(dynoVelocity, dynoForce, referenceBleedVelocity, referenceBleedForce,
                           reference);
}

BranchCurve withBleed(const ShimPart& shim, const Vector& bleedVelocity, const Vector& bleedForce) {
    const Vector chosen = resampled("the chosen bleed curve", [&] {
        return bleed(bleedVelocity, bleedForce, shim.forceGrid).xspline;
    });
    return withResampledBleed(shim, chosen);
}

BranchCurve synthesizeBranch(const Vector& dynoVelocity, const Vector& dynoForce,
                             const Vector& referenceBleedVelocity,
                             const Vector& referenceBleedForce, const Vector& bleedVelocity,
                             const Vector& bleedForce) {
    Vector reference;
    ShimPart shim = shimPartKeeping(dynoVelocity, dynoForce, referenceBleedVelocity,
                                    referenceBleedForce, reference);
    // The low-speed adjuster at the reference position (as in the default set-up): the chosen
    // bleed is the reference bleed, already resampled on the same grid.
    if (&bleedVelocity == &referenceBleedVelocity && &bleedForce == &referenceBleedForce) {
        return withResampledBleed(std::move(shim), reference);
    }
    const Vector chosen = resampled("the chosen bleed curve", [&] {
        return bleed(bleedVelocity, bleedForce, shim.forceGrid).xspline;
    });
    return withResampledBleed(std::move(shim), chosen);
}

std::string curveLabel1(int curveNumber, const DamperSetup& s) {
    return std::to_string(curveNumber) + "  Comp:  " + s.compressionValve.item + "-" +
           s.compressionSpring.item + "  LSC" + s.lsc.item + " - " + "HSC" + s.hsc.item +
           "  /   Reb:  " + s.reboundValve.item + "-" + s.reboundSpring.item + "  LSR" +
           s.lsr.item + " - " + "HSR" + s.hsr.item;
}

std::string curveLabel2(const DamperSetup& s) {
    return "     MR:" + s.motionRatio + "    Internal shaft:" + s.internalShaft +
           "    External shaft:" + s.externalShaft + "    Piston:" + s.piston;
}

namespace {

// The damper of a set-up: its two branches on their force grids (the rebound grid negated),
// its area ratios and motion ratio.
struct Damper {
    BranchCurve compression, rebound;
    AreaRatios ratios;
    double motionratio;
};

Damper synthesizeDamper(const ValvingMatrix& matrix, const BleedData& bleedData,
                        const DamperSetup& setup) {
    // The typed entries first: a mistyped field is reported before any data are touched.
    checkTypedTexts(setup);
    const DataIndices indices = dataIndices(setup);
    const double motionratio = motionRatioValue(setup);
    const AreaRatios ratios = areaRatios(setup);
    BranchCurve compression =
        synthesizeFromData(compressionChoice(matrix, setup, indices), bleedData);
    BranchCurve rebound = synthesizeFromData(reboundChoice(matrix, setup, indices), bleedData);
    for (double& force : rebound.forceGrid) {
        force = -1.0 * force;
    }
    return {std::move(compression), std::move(rebound), ratios, motionratio};
}

constexpr double noGasForce = 0.0;

}  // namespace

CurveRecord synthesizeCurve(const ValvingMatrix& matrix, const BleedData& bleedData,
                            const DamperSetup& setup, int curveNumber, UnitFactors units) {
    Damper d = synthesizeDamper(matrix, bleedData, setup);
    CurveRecord r;
    r.cmpvelocity = std::move(d.compression.velocity);
    r.cmpforce = std::move(d.compression.forceGrid);
    r.rebvelocity = std::move(d.rebound.velocity);
    r.rebforce = std::move(d.rebound.forceGrid);
    r.compscale = d.ratios.compscale;
    r.rebscale = d.ratios.rebscale;
    r.gasforce = noGasForce;
    r.motionratio = d.motionratio;
    WheelCurve wheel = wheelCurve(r, units);
    r.compression_velocity = std::move(wheel.compression_velocity);
    r.compression_force = std::move(wheel.compression_force);
    r.rebound_velocity = std::move(wheel.rebound_velocity);
    r.rebound_force = std::move(wheel.rebound_force);
    r.curveID1 = curveLabel1(curveNumber, setup);
    r.curveID2 = curveLabel2(setup);
    checkFiniteCurve(r.compression_velocity, r.compression_force, r.rebound_velocity,
                     r.rebound_force, setup);
    return r;
}

WheelCurve synthesizeWheelCurve(const ValvingMatrix& matrix, const BleedData& bleedData,
                                const DamperSetup& setup, UnitFactors units) {
    Damper d = synthesizeDamper(matrix, bleedData, setup);
    WheelCurve w{std::move(d.compression.velocity), std::move(d.compression.forceGrid),
                 std::move(d.rebound.velocity), std::move(d.rebound.forceGrid)};
    toWheelVelocity(w.compression_velocity, units.velocity, d.ratios.compscale, d.motionratio);
    toWheelForce(w.compression_force, units.force, d.ratios.compscale, noGasForce, d.motionratio);
    toWheelVelocity(w.rebound_velocity, units.velocity, d.ratios.rebscale, d.motionratio);
    toWheelForce(w.rebound_force, units.force, d.ratios.rebscale, noGasForce, d.motionratio);
    checkFiniteCurve(w.compression_velocity, w.compression_force, w.rebound_velocity,
                     w.rebound_force, setup);
    return w;
}

}  // namespace kav
