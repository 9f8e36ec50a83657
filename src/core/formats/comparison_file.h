#pragma once

// Comparison files: everything that brings an afternoon's comparison back exactly, as one
// plain JSON text (README, "Comparison files", lists the keys). The stored curves with the
// set-ups they were made from, their raw and wheel data, label lines, colours and the
// engineer's names and notes; the counters; the imported table and the dynamometer curves with
// their Hold boxes; the four limit texts; the unit system; the damper of the last Plot, which
// the scans vary; the open car file.
//
// "Add 3rd" is not in it: the sum is drawn only, never kept, and is wholly given by the two
// most recent curves and the units in force, which the file holds, so "Add 3rd" after opening
// draws it again to the last bit.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/display/curve_colours.h"
#include "core/formats/setup_file.h"
#include "core/formats/text_table.h"
#include "core/synthesis/curve_record.h"
#include "core/synthesis/setup_controls.h"
#include "core/unit_system.h"

namespace kav {

inline constexpr const char* comparisonFormatName = "kavplm-comparison";
inline constexpr int comparisonFormatVersion = 1;

// One slot of the overlay list: curve k is `curves[k - 1]`.
struct StoredCurve {
    // The twelve set-up controls as the curve was made (positions with item texts, and the
    // typed texts); none for a slot the program never filled (a Clear that kept curve 1
    // before any curve was plotted leaves one).
    std::optional<DamperSetup> setup;
    CurveRecord record;           // every field: raw, wheel and the two label lines
    CurveColour colour{0, 0, 0};  // red, green, blue from 0 to 1
    std::string userName;         // empty: the label lines name the curve
    std::string note;
    bool hidden = false;
    bool removed = false;  // the slot stays (curve numbers keep their meaning) until Clear
};

// The area ratios, gas force and motion ratio of the last Plot, which the scans use.
struct PlotRatios {
    double compscale = 1.0;
    double rebscale = 1.0;
    double gasforce = 0.0;
    double motionratio = 1.0;

    bool operator==(const PlotRatios&) const = default;
};

// The damper variables that the last Plot (or Save, Load) left, under the names the program
// keeps them by; empty before the first Plot.
struct LastPlot {
    std::optional<int> CompressionValve, CompressionSpring, ReboundValve, ReboundSpring;
    std::optional<int> LSC, HSC, LSR, HSR;  // data indices: click number + 1
    std::optional<std::string> cvalve, rvalve, cbleed, chigh, rbleed, rhigh;
    std::optional<int> cbleedvalue;  // position of the popup "LSC"
    std::optional<std::string> mrstr;
    std::optional<double> sitous_vel, sitous_force;
    std::optional<PlotRatios> lastplotratios;
    std::optional<std::string> curveID1, curveID2;
};

// The four limit fields' texts exactly as typed (display units of `units`).
struct LimitTexts {
    std::string xmin, xmax, ymin, ymax;

    bool operator==(const LimitTexts&) const = default;
};

// The comparison as the actions fill it from the shared state and apply it back.
struct Comparison {
    std::vector<StoredCurve> curves;  // at most maxCurves
    int counter = 1;                  // the number the next curve gets: 1 ... maxCurves + 1
    int counter2 = 1;                 // 1 + curves computed so far; at least 1
    UnitSystem units = UnitSystem::US;
    LimitTexts limits{"0", "10", "-500", "500"};
    LastPlot lastPlot;
    TextTable import{1, 3, {0.0, 0.0, 0.0}};  // velocity, compression force, rebound force
    bool holdimport = false;
    Vector Cvel, Cforce, Rvel, Rforce;  // the dynamometer export's curves; empty: none read
    ShockData shockData{{0.0}, {0.0}};  // the dynamometer run of the last loaded set-up
    bool holdroehrig = false;
    std::optional<std::filesystem::path> carFile;
};

// The file's text: keys in a fixed order, one key per line, each vector's numbers on its
// key's line. Numbers are written as the shortest decimals that read back to the same double
// (a whole number with ".0", so that -0.0 keeps its sign); a value that is not finite, which
// JSON has no number for, is written as the text "NaN", "Infinity" or "-Infinity" in a
// vector of numbers (a dynamometer run may hold one). Throws kav::Error naming the curve and
// field when a text is not valid UTF-8 or the comparison breaks a rule that reading checks.
std::string comparisonText(const Comparison& comparison);

// The comparison of a file's text, all or nothing: a text that is not JSON, lacks a key,
// holds a key it should not, a value of the wrong type, vectors of unequal lengths, more than
// maxCurves curves, a counter out of range or a version other than 1 (a newer one: "written
// by a newer kavplm") throws one kav::Error naming the key ("curves[3].cmpforce") and the
// problem, and nothing is returned.
Comparison parseComparison(std::string_view text);

// Reads a comparison file (through readFileBytes); the message of a refusal names the file.
Comparison readComparisonFile(const std::filesystem::path& path);

// Writes the comparison to `path` all or nothing (replaceFile): a failed save leaves a file
// already there as it was. Throws kav::Error naming the file and the reason.
void writeComparisonFile(const std::filesystem::path& path, const Comparison& comparison);

}  // namespace kav
