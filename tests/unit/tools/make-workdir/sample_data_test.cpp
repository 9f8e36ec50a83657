/*
 * Checks the generated sample measurements, window layouts and logos in memory first, and then as
 * files in a working folder. Curves are taken from the variables meant for the MAT files and
 * turned back into tables by the program's own converters, so the checks cover what a reader of
 * those files would get. allCurves() gathers them into one list for the tests that look at every
 * curve, and the tests for single set-ups ask for theirs by valve, spring and position. The folder
 * tests each work in a temporary folder of their own and compare what was written with the
 * generators or with a second run, so no test depends on another having run.
 */
#include "make-workdir/sample_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/formats/valving_files.h"
#include "core/matfile/matfile.h"
#include "core/synthesis/valving_data.h"
#include "temp_folder.h"

namespace kav::sample {
namespace {

namespace fs = std::filesystem;

constexpr double lbs = 4.45374;           // N per pound-force, as the program converts
constexpr double inchPerSecond = 0.0254;  // m/s

// One curve as two parallel vectors: sample i is velocity[i] with force[i]. The name is more than
// a label for failure messages, since tests tell bleed curves from matrix curves by whether it
// starts with "bleed".
struct Named {
    std::string name;
    Vector velocity;
    Vector force;
};

// Every matrix curve and every bleed curve, as they go into the files.
std::vector<Named> allCurves() {
    // The variables are picked by position, so their order matters: compvel, compforce, rebvel,
    // rebforce. Side 1 (rebound) thus reads entries 2 and 3.
    const Variables matrix = valvingMatrixVariables();
    std::vector<Named> out;
    for (std::size_t side = 0; side < 2; ++side) {
        const std::string prefix = side == 0 ? "comp" : "reb";
        const ValvingTable vel = valvingTableFromMat(matrix[2 * side].second, prefix + "vel");
        const ValvingTable force =
            valvingTableFromMat(matrix[2 * side + 1].second, prefix + "force");
        // Valves, springs and positions count from 1, as the table lookups expect. With 5 valves,
        // 3 springs and 46 positions this gives 690 curves a side, 1380 for both.
        for (int v = 1; v <= valves; ++v) {
            for (int s = 1; s <= springs; ++s) {
                for (int h = 1; h <= highSpeedPositions; ++h) {
                    out.push_back({prefix + " {" + std::to_string(v) + "," + std::to_string(s) +
                                       "}(" + std::to_string(h) + ")",
                                   vel.data(v, s, h), force.data(v, s, h)});
                }
            }
        }
    }
    const Variables bleed = bleedVariables();
    // Here too the order counts: entry 0 holds the velocities and entry 1 the forces.
    const RecordVectors vel = recordVectorsFromMat(bleed[0].second, "bleedvel");
    const RecordVectors force = recordVectorsFromMat(bleed[1].second, "bleedforce");
    // Bleed curves are appended in click order; the test that wants the orifice coefficient to
    // grow from one to the next relies on it.
    for (int k = 1; k <= lowSpeedPositions; ++k) {
        out.push_back({"bleed (" + std::to_string(k) + ")", vel.data(k), force.data(k)});
    }
    return out;
}

// Finds the largest force at which a matrix curve ends. The last sample stands for the whole curve
// because forces rise strictly, which EveryCurveIsAUsableMeasurement checks. The result is 0 if
// the list has no matrix curve.
double lastMatrixForce(const std::vector<Named>& curves) {
    double largest = 0;
    for (const Named& c : curves) {
        if (!c.name.starts_with("bleed")) {
            largest = std::max(largest, c.force.back());
        }
    }
    return largest;
}

TEST(SampleData, EveryCurveIsAUsableMeasurement) {
    const std::vector<Named> curves = allCurves();
    ASSERT_EQ(curves.size(), 2u * valves * springs * highSpeedPositions + lowSpeedPositions);
    for (const Named& c : curves) {
        SCOPED_TRACE(c.name);
        // Fatal on a mismatch, because the loop below uses one index for both vectors.
        ASSERT_EQ(c.velocity.size(), c.force.size());
        EXPECT_GE(c.velocity.size(), 25u);
        EXPECT_LE(c.velocity.size(), 40u);
        EXPECT_EQ(c.velocity.front(), 0.0);
        EXPECT_EQ(c.force.front(), 0.0);
        // Strictly rising values, not merely non-falling ones, are needed: slopes and
        // interpolation divide by the difference of neighbouring velocities, and resampling by
        // force needs one velocity for each force.
        for (std::size_t i = 1; i < c.velocity.size(); ++i) {
            EXPECT_GT(c.velocity[i], c.velocity[i - 1]) << "sample " << i;
            EXPECT_GT(c.force[i], c.force[i - 1]) << "sample " << i;
        }
        EXPECT_GE(c.velocity.back(), 0.6);
        EXPECT_GE(c.force.back(), 1500.0);
        EXPECT_LE(c.force.back(), 6000.0);
    }
}

// The bleed curves are resampled up to a matrix curve's last force: up to the largest of
// those every bleed curve must be measured, and be the pure orifice v = c sqrt(F) with c
// growing click by click.
TEST(SampleData, BleedCurvesAreOrificesBeyondEveryMatrixForce) {
    const std::vector<Named> curves = allCurves();
    const double largest = lastMatrixForce(curves);
    // Starting from 0 also makes the first coefficient prove itself positive.
    double previous = 0;
    for (const Named& c : curves) {
        if (!c.name.starts_with("bleed")) {
            continue;
        }
        SCOPED_TRACE(c.name);
        EXPECT_GT(c.force.back(), largest + 100);
        // The coefficient from the last sample below the largest matrix force, where the
        // rounding of the force to 0.01 N matters least.
        std::size_t last = 1;
        // The search starts at sample 1 because sample 0 has zero force and would give 0/0 below.
        // It stops on the last force not above the largest matrix force, or at the end of the
        // curve.
        while (last + 1 < c.force.size() && c.force[last + 1] <= largest) {
            ++last;
        }
        const double coefficient = c.velocity[last] / std::sqrt(c.force[last]);
        EXPECT_GT(coefficient, previous);
        previous = coefficient;
        for (std::size_t i = 1; i <= last; ++i) {
            // Rounding to 0.01 N shifts a force by at most 0.005 N, and the square root halves the
            // relative error. At 1 N that is 0.5 % in the force but about 0.25 % in the
            // coefficient. The reference coefficient carries a similar error, no larger because
            // its force is at least as high, so the two together stay within roundingOfForce.
            const double roundingOfForce = 0.005 / c.force[i];
            EXPECT_NEAR(c.velocity[i] / std::sqrt(c.force[i]), coefficient,
                        coefficient * (roundingOfForce + 1e-6))
                << "sample " << i;
        }
    }
}

struct WheelFigures {
    double forceAt10InchesPerSecond;  // N
    double kneeVelocity;              // m/s: where the curve's slope peaks and the stack opens
};

// Reads both figures off one curve. The velocities must start at or below 0.254 m/s and end above
// it, so that the sample found has a neighbour before it and lies inside the vector; the sample
// curves run from 0 to at least 0.6 m/s.
WheelFigures figures(const Vector& v, const Vector& f) {
    const double at = 10 * inchPerSecond;
    const auto i = static_cast<std::size_t>(std::upper_bound(v.begin(), v.end(), at) - v.begin());
    // Linear interpolation between the samples around 0.254 m/s. With 1000 N at 0.2 m/s and 1200 N
    // at 0.3 m/s it gives 1000 + 200 * 0.54 = 1108 N. The knee stays 0 until the loop below finds
    // it.
    WheelFigures w{f[i - 1] + (f[i] - f[i - 1]) * (at - v[i - 1]) / (v[i] - v[i - 1]), 0};
    double steepest = 0;
    for (std::size_t k = 1; k < v.size(); ++k) {
        const double slope = (f[k] - f[k - 1]) / (v[k] - v[k - 1]);
        // The knee is the start of the steepest segment, so it is only as fine as the sample
        // spacing. Of equally steep segments the first one counts.
        if (slope > steepest) {
            steepest = slope;
            w.kneeVelocity = v[k - 1];
        }
    }
    return w;
}

// The default set-up (valve 3, spring 2, HSC and HSR index 11) at the reference low-speed
// position is the matrix curve itself; with motion ratio 1 and the reference areas it is also
// the wheel curve.
TEST(SampleData, DefaultSetupIsPlausibleAtTheWheel) {
    const Variables matrix = valvingMatrixVariables();
    const ValvingTable compvel = valvingTableFromMat(matrix[0].second, "compvel");
    const ValvingTable compforce = valvingTableFromMat(matrix[1].second, "compforce");
    const ValvingTable rebvel = valvingTableFromMat(matrix[2].second, "rebvel");
    const ValvingTable rebforce = valvingTableFromMat(matrix[3].second, "rebforce");
    const WheelFigures comp = figures(compvel.data(3, 2, 11), compforce.data(3, 2, 11));
    const WheelFigures reb = figures(rebvel.data(3, 2, 11), rebforce.data(3, 2, 11));
    for (const WheelFigures& w : {comp, reb}) {
        // In newtons the band is about 668 to 1559 N.
        EXPECT_GE(w.forceAt10InchesPerSecond, 150 * lbs);
        EXPECT_LE(w.forceAt10InchesPerSecond, 350 * lbs);
        EXPECT_GE(w.kneeVelocity, 1 * inchPerSecond);
        EXPECT_LE(w.kneeVelocity, 2 * inchPerSecond);
    }
    EXPECT_GT(reb.forceAt10InchesPerSecond, comp.forceAt10InchesPerSecond * 1.1);
    // Below the compression knee both are the same bleed; from there on rebound is firmer.
    const Vector& v = compvel.data(3, 2, 11);
    // With equal velocities, sample i of both force vectors belongs to the same speed and the two
    // can be compared without interpolation.
    ASSERT_EQ(v, rebvel.data(3, 2, 11));
    for (std::size_t i = 1; i < v.size(); ++i) {
        const double c = compforce.data(3, 2, 11)[i];
        const double r = rebforce.data(3, 2, 11)[i];
        EXPECT_GE(r, c) << v[i] << " m/s";
        // The checks above allow the knee to lie anywhere up to 2 in/s, so the 10 % margin is
        // asked for only from there on. Below that, rebound merely must not be softer.
        if (v[i] >= 2 * inchPerSecond) {
            EXPECT_GT(r, c * 1.1) << v[i] << " m/s";
        }
    }
}

TEST(SampleData, AdjustersMoveTheCurveTheWayTheyAreLabelled) {
    // More high-speed clicks: less preload, less force. Stiffer valve or spring: more force.
    const double at = 0.3;
    // Looks the force up at exactly 0.3 m/s, without interpolating. The comparison is between
    // doubles, so the velocities of each curve have to contain that very value.
    const auto force = [&](const Stack& s) {
        const Curve c = matrixCurve(s);
        const auto i = std::find(c.velocity.begin(), c.velocity.end(), at) - c.velocity.begin();
        return c.force[static_cast<std::size_t>(i)];
    };
    // Each pair differs in one argument only, so a change in force can come from nothing but that
    // adjuster.
    EXPECT_GT(force(compressionStack(3, 2, 1)), force(compressionStack(3, 2, 46)));
    EXPECT_LT(force(compressionStack(1, 2, 11)), force(compressionStack(5, 2, 11)));
    EXPECT_LT(force(reboundStack(3, 1, 11)), force(reboundStack(3, 3, 11)));
    EXPECT_LT(bleedCoefficient(1), bleedCoefficient(55));
}

// The count is the number of items, not the last label: 36 gives "0" to "35", and the eleventh
// item reads "10".
std::vector<std::string> numbersFrom0(int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(std::to_string(i));
    }
    return out;
}

// Returns a reference into vars, so the list has to outlive its use; a temporary list lasts only
// to the end of the full expression. A missing name throws and thereby fails the test with that
// name in the message. The first match wins.
const mat::Value& variable(const Variables& vars, const std::string& name) {
    for (const auto& [n, v] : vars) {
        if (n == name) {
            return v;
        }
    }
    throw std::runtime_error("no variable " + name);
}

TEST(SampleLayouts, MainWindowItemListsAndTexts) {
    const Variables main = interfaceLayout();
    EXPECT_EQ(main.size(), 24u);
    EXPECT_EQ(variable(main, "mat2").textList(), numbersFrom0(36));  // HSC
    EXPECT_EQ(variable(main, "mat3").textList(), numbersFrom0(45));  // LSC
    EXPECT_EQ(variable(main, "mat4").textList(), numbersFrom0(45));  // LSR
    EXPECT_EQ(variable(main, "mat5").textList(), numbersFrom0(36));  // HSR
    const std::vector<std::string> springItems{"S1", "S2", "S3"};
    EXPECT_EQ(variable(main, "mat14").textList(), springItems);
    EXPECT_EQ(variable(main, "mat15").textList(), springItems);
    EXPECT_EQ(variable(main, "mat20").textList(),
              (std::vector<std::string>{"C1", "C2", "C3", "C4", "C5"}));
    EXPECT_EQ(variable(main, "mat21").textList(),
              (std::vector<std::string>{"R1", "R2", "R3", "R4", "R5"}));
    const std::vector<std::pair<const char*, const char*>> callbacks{{"mat6", "import"},
                                                                     {"mat8", "export"},
                                                                     {"mat10", "save"},
                                                                     {"mat11", "load"},
                                                                     {"mat12", "roehrig"}};
    for (const auto& [name, action] : callbacks) {
        EXPECT_EQ(variable(main, name).text(), action) << name;
    }
    // Only the length is checked, so the wording can be changed freely as long as there is a real
    // sentence.
    for (const char* tooltip : {"mat1", "mat7", "mat9", "mat13", "mat19"}) {
        EXPECT_GT(variable(main, tooltip).text().size(), 20u) << tooltip;
    }
    // The data reach every position the popups offer and the scans reach beyond them.
    EXPECT_EQ(highSpeedPositions, 36 + 10);
    EXPECT_EQ(lowSpeedPositions, 45 + 10);
}

// One row per colour and three columns, each value from 0 to 1. The range is tested as a
// conjunction that must hold, so a NaN fails as well.
void expectColourTable(const mat::Value& v, std::size_t rows, const std::string& what) {
    EXPECT_EQ(v.dims(), (std::vector<std::size_t>{rows, 3})) << what;
    for (double x : v.numbers()) {
        EXPECT_TRUE(x >= 0 && x <= 1) << what << ": " << x;
    }
}

// Rows come first: the 51 by 115 picture has the size of the logo that is 115 wide and 51 high.
// Both ends of the index range must occur, which ties the picture to a colour map of exactly 64
// rows.
void expectPicture(const mat::Value& v, std::size_t rows, std::size_t cols) {
    EXPECT_EQ(v.dims(), (std::vector<std::size_t>{rows, cols}));
    const auto [low, high] = std::minmax_element(v.numbers().begin(), v.numbers().end());
    EXPECT_EQ(*low, 1.0);  // colour-map indices 1 .. 64
    EXPECT_EQ(*high, 64.0);
}

TEST(SampleLayouts, ColourTablesPicturesAndPositions) {
    const Variables main = interfaceLayout();
    expectColourTable(variable(main, "mat0"), 64, "main colour map");
    expectColourTable(variable(main, "mat16"), 7, "main colour order");
    expectPicture(variable(main, "mat17"), 51, 115);
    EXPECT_EQ(variable(main, "mat18").numel(), 3u);

    const Variables plot = plotfigureLayout();
    EXPECT_EQ(plot.size(), 7u);
    expectColourTable(variable(plot, "mat0"), 64, "plot colour map");
    for (const char* order : {"mat1", "mat2", "mat5"}) {
        expectColourTable(variable(plot, order), 7, order);
    }
    expectPicture(variable(plot, "mat6"), 78, 167);
    // The legend panel: right of the plot axes, above the logo area, inside the window.
    const Vector legend = variable(plot, "mat3").numbers();
    // The four numbers are used as left, bottom, width and height, in fractions of the window. The
    // left edge must be at 0.7174 or more and the width at least 0.25, which still fits before
    // 1.0; the top may reach about 0.936.
    ASSERT_EQ(legend.size(), 4u);
    EXPECT_GE(legend[0], 0.06770833333333333 + 0.6497395833333333);
    EXPECT_GE(legend[1], 0.105 + 0.095);
    EXPECT_LE(legend[0] + legend[2], 1.0);
    EXPECT_LE(legend[1] + legend[3], 0.1048218029350105 + 0.8301886792452831 + 1e-3);
    EXPECT_GE(legend[2], 0.25);

    const Variables lht = lhtLayout();
    const Variables rht = rhtLayout();
    EXPECT_EQ(lht.size(), 6u);
    EXPECT_EQ(rht.size(), 7u);
    // Both turn layouts keep the colour map and the picture under the same names; the right one
    // has mat6 in addition.
    for (const Variables* turn : {&lht, &rht}) {
        expectColourTable(variable(*turn, "mat0"), 64, "turn colour map");
        expectPicture(variable(*turn, "mat5"), 78, 167);
    }
    EXPECT_EQ(variable(rht, "mat6").numel(), 3u);
    EXPECT_EQ(variable(warningLayout(), "mat1").numbers(), Vector{10});
    expectColourTable(variable(stacksLayout(), "mat0"), 64, "stacks colour map");
}

TEST(SampleLogo, BmpRowsAreBottomUpBgrAndPadded) {
    // Pixels are given as RGB from the top row down, so 1 to 6 are the top row and 7 to 12 the
    // bottom one.
    const Image image{2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    const std::vector<std::uint8_t> bmp = bmpBytes(image);
    // A row of 2 pixels takes 6 bytes and is padded to 8, since BMP rows end on a multiple of 4.
    // Two rows after the 54 header bytes make 70.
    ASSERT_EQ(bmp.size(), 54u + 2 * 8);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // The header fields checked here are little-endian and their values fit in one byte, so
    // looking at the lowest byte is enough.
    EXPECT_EQ(bmp[2], 70);   // file size
    EXPECT_EQ(bmp[18], 2);   // width
    EXPECT_EQ(bmp[22], 2);   // height: positive, rows from the bottom
    EXPECT_EQ(bmp[28], 24);  // bits per pixel
    const std::vector<std::uint8_t> pixels(bmp.begin() + 54, bmp.end());
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{9, 8, 7, 12, 11, 10, 0, 0,  // bottom row
                                                 3, 2, 1, 6, 5, 4, 0, 0}));
}

TEST(SampleLogo, DarkBandWithLightLettersAndOrange) {
    const Image small = logo(115, 51);
    ASSERT_EQ(small.rgb.size(), 115u * 51 * 3);
    EXPECT_EQ(small.rgb[0], 30);  // the corner shows the dark background
    int light = 0;
    int orange = 0;
    // Steps pixel by pixel, and each comparison adds 0 or 1. Only pixels of exactly these colours
    // count, so the limits below are lower bounds on clean letter and spring area among 5865
    // pixels.
    for (std::size_t i = 0; i < small.rgb.size(); i += 3) {
        light += small.rgb[i] == 240 && small.rgb[i + 1] == 240 && small.rgb[i + 2] == 240;
        orange += small.rgb[i] == 248 && small.rgb[i + 1] == 190 && small.rgb[i + 2] == 44;
    }
    EXPECT_GT(light, 300);   // the letters KAV
    EXPECT_GT(orange, 100);  // spring and underline
}

// Binary mode keeps line ends untouched, so the size equals that of the file. A file that can't be
// opened reads as empty.
std::vector<char> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SampleFolder, WritesEveryFileAndReadsBack) {
    const testing::TempFolder temp;
    const fs::path folder = temp / "work";
    // The folder doesn't exist yet; writing has to create it, along with data/ inside it.
    writeWorkingFolder(folder);

    const ValvingMatrix m = loadValvingMatrix(folder / ValvingMatrix::fileName);
    for (const ValvingTable* t : {&m.compvel, &m.compforce, &m.rebvel, &m.rebforce}) {
        EXPECT_EQ(t->valves(), 5u);
        EXPECT_EQ(t->springs(), 3u);
        EXPECT_EQ(t->cell(5, 3).size(), 46u);
    }
    // Compared for exact equality: the doubles must pass through the file without losing a bit.
    EXPECT_EQ(m.compvel.data(3, 2, 11), matrixCurve(compressionStack(3, 2, 11)).velocity);
    EXPECT_EQ(m.rebforce.data(1, 3, 46), matrixCurve(reboundStack(1, 3, 46)).force);

    const BleedData b = loadBleedData(folder / BleedData::fileName);
    EXPECT_EQ(b.bleedvel.size(), 55u);
    EXPECT_EQ(b.bleedforce.size(), 55u);
    EXPECT_EQ(b.bleedforce.data(BleedData::referenceRecord), bleedCurve(31).force);

    const std::vector<std::pair<const char*, std::size_t>> layouts{
        {"kavplm_interface_v20CT.mat", 24},
        {"plotfigure.mat", 7},
        {"lht.mat", 6},
        {"rht.mat", 7},
        {"warningCT.mat", 2},
        {"stacks.mat", 1}};
    for (const auto& [file, count] : layouts) {
        const std::vector<std::string> names = mat::File::read(folder / file).names();
        // Fatal, because the loop below indexes names up to count. The names must also stand in
        // the file in order, from mat0 upwards without a gap.
        ASSERT_EQ(names.size(), count) << file;
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(names[i], "mat" + std::to_string(i)) << file;
        }
    }
    // 115 pixels take 345 bytes, padded to 348 a row; for the larger logo 167 pixels take 501,
    // padded to 504.
    EXPECT_EQ(bytesOf(folder / "logo_small.bmp").size(), 54u + 51 * 348);
    EXPECT_EQ(bytesOf(folder / "logo_plot.bmp").size(), 54u + 78 * 504);
    EXPECT_TRUE(fs::exists(folder / "data" / "export.txt"));
    EXPECT_EQ(fs::file_size(folder / "data" / "export.txt"), 0u);
}

TEST(SampleFolder, RewritingGivesIdenticalBytesAndKeepsTheExportedCurves) {
    const testing::TempFolder temp;
    // Two separate runs must agree byte for byte, so nothing that varies from run to run, such as
    // the time of writing, may go into a file.
    writeWorkingFolder(temp / "a");
    writeWorkingFolder(temp / "b");
    std::ofstream(temp / "b" / "data" / "export.txt") << "an earlier export\n";
    writeWorkingFolder(temp / "b");  // over the first run
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(temp / "a")) {
        const fs::path relative = fs::relative(entry.path(), temp / "a");
        // The export is left out because its content in b was replaced above and differs on
        // purpose. Directories are listed by the walk too and are skipped.
        if (entry.is_regular_file() && relative != fs::path("data") / "export.txt") {
            files.push_back(relative.string());
            EXPECT_EQ(bytesOf(entry.path()), bytesOf(temp / "b" / relative)) << relative;
        }
    }
    // Two data files, six layouts and two logos. Without this count the test would also pass if
    // the walk had found nothing to compare.
    EXPECT_EQ(files.size(), 10u);
    std::ifstream kept(temp / "b" / "data" / "export.txt");
    std::string line;
    std::getline(kept, line);
    EXPECT_EQ(line, "an earlier export");
}

TEST(SampleFolder, FailureNamesTheFolder) {
    const testing::TempFolder temp;
    // The temporary stream is closed at the end of this statement, so a plain file already
    // occupies the path when the folder is to be made there.
    std::ofstream(temp / "taken") << "a file, not a folder";
    try {
        writeWorkingFolder(temp / "taken");
        // Reached only if nothing was thrown. An exception that is not an Error passes the handler
        // below and fails the test as well.
        FAIL() << "a working folder was written over a file";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr((temp / "taken").string()));
    }
}

}  // namespace
}  // namespace kav::sample
