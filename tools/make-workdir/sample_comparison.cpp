/*
 * Builds a fixed 14-curve comparison, varied only by the unit system. afternoonSetup derives each
 * set-up from the default one by curve number, and afternoonComparison synthesizes the curves from
 * these and sets the other fields by hand. The last-plot fields are read back from curve 14, so
 * they are filled after the loop.
 */
#include "make-workdir/sample_comparison.h"

#include <string>

#include "core/synthesis/damper_synthesis.h"
#include "make-workdir/sample_data.h"

namespace kav::sample {

namespace {

// Position and item text move together, so the data index stays one above the click: {11, "10"}
// turned by -6 gives {5, "4"}. The item must be numeric, or std::stoi throws.
void turn(PopupChoice& adjuster, int clicks) {
    const int click = std::stoi(adjuster.item) + clicks;
    adjuster = {adjuster.position + clicks, std::to_string(click)};
}

}  // namespace

// HSC runs from click 4 to 17 while LSR falls from 37 to 24; curve 12 gets both the motion ratio
// and the piston change.
DamperSetup afternoonSetup(int number) {
    DamperSetup s = defaultSetup();
    turn(s.hsc, number - 7);
    turn(s.lsr, 8 - number);
    if (number % 3 == 0) {
        s.motionRatio = "0.85";
    }
    if (number % 4 == 0) {
        s.piston = "46";
    }
    return s;
}

Comparison afternoonComparison(UnitSystem units) {
    const ValvingMatrix matrix = valvingMatrix();
    const BleedData bleed = bleedData();
    Comparison c;
    c.units = units;
    for (int k = 1; k <= 14; ++k) {
        StoredCurve curve;
        curve.setup = afternoonSetup(k);
        curve.record = synthesizeCurve(matrix, bleed, *curve.setup, k, UnitFactors::of(units));
        curve.colour = linjetyp[std::size_t(k - 1)];
        c.curves.push_back(std::move(curve));
    }
    // Indices count from 0: curve 3 is hidden, curve 7 removed.
    c.curves[2].hidden = true;
    c.curves[4].userName = "Qualifying \"soft\" rear";
    c.curves[4].note = "Driver: better turn-in.\nTry one click more LSR; 5 °C track.";
    c.curves[6].removed = true;
    c.counter = 15;
    c.counter2 = 19;
    c.limits = units == UnitSystem::SI ? LimitTexts{"0", "0.254", "-2227", "2227"}
                                       : LimitTexts{"0", "10", "-500", "500"};
    c.import = TextTable(3, 3, {0.0, 0.0, -0.0, 1.5, 120.25, -98.5, 3.0, 260.0, -201.0});
    c.holdimport = true;
    c.Cvel = {0.0, 0.1, 0.2};
    c.Cforce = {0.0, 55.5, 101.0};
    c.Rvel = {0.0, 0.1};
    c.Rforce = {-0.0, -60.25};
    c.shockData = {{0.0, 0.05, 0.1}, {0.0, 40.0, 75.5}};
    c.holdroehrig = false;
    c.carFile = "/home/engineer/cars/gt3 2026.json";
    // Both references point into c.curves, so no curve may be added after this.
    const CurveRecord& last = c.curves.back().record;
    const DamperSetup& s = *c.curves.back().setup;
    LastPlot& p = c.lastPlot;
    p.CompressionValve = s.compressionValve.position;
    p.CompressionSpring = s.compressionSpring.position;
    p.ReboundValve = s.reboundValve.position;
    p.ReboundSpring = s.reboundSpring.position;
    p.cvalve = s.compressionValve.item;
    p.rvalve = s.reboundValve.item;
    // Click number + 1 is the data index: HSC "17" of curve 14 gives 18.
    p.LSC = std::stoi(s.lsc.item) + 1;
    p.HSC = std::stoi(s.hsc.item) + 1;
    p.LSR = std::stoi(s.lsr.item) + 1;
    p.HSR = std::stoi(s.hsr.item) + 1;
    p.cbleed = s.lsc.item;
    p.chigh = s.hsc.item;
    p.rbleed = s.lsr.item;
    p.rhigh = s.hsr.item;
    p.cbleedvalue = s.lsc.position;
    p.mrstr = s.motionRatio;
    p.sitous_vel = UnitFactors::of(units).velocity;
    p.sitous_force = UnitFactors::of(units).force;
    p.lastplotratios = PlotRatios{last.compscale, last.rebscale, last.gasforce, last.motionratio};
    p.curveID1 = last.curveID1;
    p.curveID2 = last.curveID2;
    return c;
}

}  // namespace kav::sample
