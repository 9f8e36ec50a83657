#pragma once

// The sample working folder: a valving matrix and bleed data made from a simple physical
// model of the damper, the window layout files and the two logo bitmaps. Everything is
// computed, nothing is read, and the same build writes the same bytes every time.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/matfile/matfile.h"
#include "core/numeric.h"
#include "core/synthesis/damper_synthesis.h"

namespace kav::sample {

using Variables = std::vector<std::pair<std::string, mat::Value>>;

// --- The damper model -----------------------------------------------------------------
//
// Oil passes the piston in two parallel paths, and at equal force their flows (velocities)
// add:
//  - the bleed, an adjustable orifice: v = c * sqrt(F). The low-speed adjuster sets c; more
//    clicks open it further.
//  - the shim stack, held shut by a preload P and then bending like a spring of stiffness
//    k: v = (F - P) / k above P, nothing below. The high-speed adjuster sets P (more clicks,
//    less preload); the valve and the spring set k and scale P.
// A valving-matrix curve is the stack of one valve, spring and high-speed position with the
// bleed at the reference low-speed position (index 31). A bleed curve is measured with the
// stack blocked, so only the orifice flows; a relief valve protects the dynamometer above
// the largest force of any matrix curve.

inline constexpr int valves = 5;   // C1 .. C5, R1 .. R5: softest to stiffest
inline constexpr int springs = 3;  // S1 .. S3
// The adjuster popups list the clicks "0" to "35" (high speed) and "0" to "44" (low speed);
// a click's data index is its number + 1, and the scans reach ten indices further.
inline constexpr int highSpeedItems = 36;
inline constexpr int lowSpeedItems = 45;
inline constexpr int highSpeedPositions = highSpeedItems + 10;  // 46
inline constexpr int lowSpeedPositions = lowSpeedItems + 10;    // 55
inline constexpr int referenceBleedIndex = 31;

// How much data a folder holds. The standard folder is the one above; the large one (20
// valves, 10 springs, every high-speed and low-speed position offered by the popups) is for
// measuring the set-up finder.
struct DataSize {
    int valves = sample::valves;
    int springs = sample::springs;
    int highSpeedItems = sample::highSpeedItems;
    int lowSpeedItems = sample::lowSpeedItems;
    int highSpeedPositions = sample::highSpeedPositions;
    int lowSpeedPositions = sample::lowSpeedPositions;

    static DataSize standard() { return {}; }
    static DataSize large() { return {20, 10, 46, 55, 46, 55}; }
};

struct Stack {
    double preload;    // N
    double stiffness;  // N per m/s, above the preload
};

// The orifice coefficient of low-speed position index k, m/s per sqrt(N).
double bleedCoefficient(int lowSpeedIndex);
Stack compressionStack(int valve, int spring, int highSpeedIndex,
                       const DataSize& size = DataSize::standard());
Stack reboundStack(int valve, int spring, int highSpeedIndex,
                   const DataSize& size = DataSize::standard());

// The velocity through the matrix damper (stack + reference bleed) or the bleed test at a
// force, m/s.
double matrixVelocity(const Stack& stack, double force);
double bleedVelocity(int lowSpeedIndex, double force);

// A measured curve: velocities (m/s) and forces (N), rising together from (0, 0).
struct Curve {
    Vector velocity;
    Vector force;
};

// The dynamometer's test speeds, m/s: dense at low speed, up to 0.65 m/s, then on to
// 1.2 m/s for a test whose force is still below 1500 N there.
const Vector& testSpeeds();
inline constexpr double lastRegularSpeed = 0.65;
inline constexpr double minimumLastForce = 1500.0;

Curve matrixCurve(const Stack& stack);
Curve bleedCurve(int lowSpeedIndex);

// --- The files -------------------------------------------------------------------------

// compvel, compforce, rebvel, rebforce
Variables valvingMatrixVariables(const DataSize& size = DataSize::standard());
Variables bleedVariables(const DataSize& size = DataSize::standard());  // bleedvel, bleedforce
// kavplm_interface_v20CT: mat0 .. mat23
Variables interfaceLayout(const DataSize& size = DataSize::standard());
Variables plotfigureLayout();  // mat0 .. mat6
Variables lhtLayout();         // mat0 .. mat5
Variables rhtLayout();         // mat0 .. mat6
Variables warningLayout();     // mat0, mat1
Variables stacksLayout();      // mat0

// A 24-bit picture, rows from the top, RGB bytes.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};
Image logo(int width, int height);
// The picture as a BMP file (bottom-up rows padded to four bytes).
std::vector<std::uint8_t> bmpBytes(const Image& image);

// The valving matrix and the bleed data of the folder, in memory, as the program reads them.
ValvingMatrix valvingMatrix(const DataSize& size = DataSize::standard());
BleedData bleedData(const DataSize& size = DataSize::standard());

// The main window's set-up right after start-up, with this folder's item texts: valve 3
// (C3, R3), spring 2 (S2), LSC/LSR at click 30 (data index 31, the reference bleed),
// HSC/HSR at click 10, motion ratio 1, a 36 mm piston around 12 mm shafts.
DamperSetup defaultSetup();

// The files of a working folder that writeWorkingFolder wrote and those it found there and
// kept, relative to the folder, in the order written.
struct FolderFiles {
    std::vector<std::filesystem::path> written;
    std::vector<std::filesystem::path> kept;
};

// Writes the files of the working folder that it lacks: `folder` and `folder`/data are
// created when missing; a file already there (the engineer's own valving matrix, a changed
// logo, exported curves) is never replaced, even when it differs from the sample. Each file
// is written under a temporary name and put in place whole. Throws kav::Error naming the
// file that cannot be written.
FolderFiles writeWorkingFolder(const std::filesystem::path& folder,
                               const DataSize& size = DataSize::standard());

}  // namespace kav::sample
