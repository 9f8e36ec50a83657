/*
 * Checks the text block in which a curve is exported, its appending to a file, and the choice of a
 * curve by number. The fixture curve is built from raw samples in m/s and N; a second helper fills
 * its wheel fields in US units, and the tests compare the block with rows written out by hand. A
 * row holds a sampling velocity and the force of the first sample above it on either branch, so a
 * branch that ends below the last sampling velocity is refused. The file tests rely on that
 * refusal coming before a byte is written.
 */
#include "core/formats/export_block.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <locale>
#include <sstream>

#include "core/error.h"
#include "core/file_bytes.h"
#include "core/formats/text_table.h"
#include "temp_folder.h"

namespace kav {
namespace {

// A curve made so that no wheel velocity comes near a sampling velocity in either unit
// system: compression at 0.07, 0.17, 0.27, ... inches/s with 12.5 lbs per step, rebound at
// 0.09, 0.29, 0.49, ... inches/s with -3.25 lbs per step, both starting with a sample at rest.
CurveRecord exportRecord() {
    // Newtons in a pound as this test reckons it: the forces are laid out in lbs and stored in N.
    const double lbs = 4.45374;
    CurveRecord r;
    r.cmpvelocity = {0.0};
    r.cmpforce = {0.0};
    // 101 steps take compression to 10.1 - 0.03 = 10.07 inches/s, just past the last US sampling
    // velocity of 10.000. Fewer steps would make the export refuse the curve.
    for (int i = 1; i <= 101; ++i) {
        r.cmpvelocity.push_back((0.1 * i - 0.03) * 0.0254);
        r.cmpforce.push_back(12.5 * i * lbs);
    }
    r.rebvelocity = {0.0};
    r.rebforce = {-0.0};
    // The rebound steps are twice as wide, so 51 of them reach 10.2 - 0.11 = 10.09 inches/s.
    // Different lengths for the two branches show that each is sampled by its own velocities.
    for (int j = 1; j <= 51; ++j) {
        r.rebvelocity.push_back((0.2 * j - 0.11) * 0.0254);
        r.rebforce.push_back(-3.25 * j * lbs);
    }
    r.curveID1 = "1  Comp:  C3-S2  LSC30 - HSC10  /   Reb:  R3-S2  LSR30 - HSR10";
    r.curveID2 = "     MR:1.15    Internal shaft:12    External shaft:12    Piston:36";
    return r;
}

// The record as "view" stores it in US units: its wheel fields in inches/s and lbs.
CurveRecord madeInUsUnits() {
    CurveRecord r = exportRecord();
    // Computed from the raw samples, which stay in m/s and N; the record then holds both unit
    // systems side by side, as a curve plotted in US units does.
    const WheelCurve w = wheelCurve(r, UnitFactors::us());
    r.compression_velocity = w.compression_velocity;
    r.compression_force = w.compression_force;
    r.rebound_velocity = w.rebound_velocity;
    r.rebound_force = w.rebound_force;
    return r;
}

std::string labels(const CurveRecord& r) {
    // Opens with a newline, so a block appended to a file is set off from what stands before it,
    // and ends with an empty line before the rows.
    return "\n   " + r.curveID1 + "\n   " + r.curveID2 + "\n\n";
}

// The first row is the first sample above zero (12.5 lbs), not the sample at rest.
const char* const usRows =
    "0.000\t12.50000\t-3.25000\n0.250\t37.50000\t-6.50000\n0.500\t75.00000\t-13.00000\n"
    "0.750\t100.00000\t-16.25000\n1.000\t137.50000\t-19.50000\n1.250\t162.50000\t-22.75000\n"
    "1.500\t200.00000\t-29.25000\n1.750\t225.00000\t-32.50000\n2.000\t262.50000\t-35.75000\n"
    "2.250\t287.50000\t-39.00000\n2.500\t325.00000\t-45.50000\n2.750\t350.00000\t-48.75000\n"
    "3.000\t387.50000\t-52.00000\n3.500\t450.00000\t-61.75000\n4.000\t512.50000\t-68.25000\n"
    "4.500\t575.00000\t-78.00000\n5.000\t637.50000\t-84.50000\n6.000\t762.50000\t-100.75000\n"
    "8.000\t1012.50000\t-133.25000\n10.000\t1262.50000\t-165.75000\n";

// The same samples picked at velocities in m/s. 0.005 m/s is 0.197 inches/s; the first compression
// sample above it is the third, at 0.27, with 37.5 lbs x 4.45374 = 167.01525 N, and the first
// rebound sample is the second, at 0.29, with -6.5 lbs = -28.94931 N.
const char* const siRows =
    "0.000\t55.67175\t-14.47465\n0.005\t167.01525\t-28.94931\n0.010\t278.35875\t-43.42396\n"
    "0.015\t389.70225\t-57.89862\n0.020\t501.04575\t-72.37327\n0.025\t612.38925\t-86.84793\n"
    "0.030\t723.73275\t-101.32258\n0.035\t835.07625\t-115.79724\n0.040\t946.41975\t-130.27190\n"
    "0.050\t1113.43500\t-159.22120\n0.060\t1336.12200\t-188.17051\n"
    "0.070\t1558.80900\t-217.11982\n0.080\t1781.49600\t-246.06913\n"
    "0.090\t2004.18300\t-275.01844\n0.100\t2226.87000\t-303.96776\n"
    "0.125\t2783.58750\t-376.34103\n0.150\t3340.30500\t-448.71430\n"
    "0.175\t3897.02250\t-506.61292\n0.200\t4453.74000\t-578.98620\n"
    "0.250\t5511.50325\t-723.73275\n";

TEST(ExportBlock, UsUnitsByteForByte) {
    const CurveRecord r = madeInUsUnits();
    EXPECT_EQ(exportBlock(r, 1, false), labels(r) + usRows);
}

TEST(ExportBlock, SiUnitsAfterTheCurveWasMadeInUsUnits) {
    // The stored wheel fields are in inches/s and lbs; the export recomputes m/s and N.
    const CurveRecord r = madeInUsUnits();
    EXPECT_EQ(exportBlock(r, 1, true), labels(r) + siRows);
}

TEST(ExportBlock, LabelLinesAreWrittenAsTheyStand) {
    CurveRecord r = madeInUsUnits();
    // The label has to be copied and not used as a format string. The doubled backslash puts a
    // backslash and an n into it, which must not turn into a line break.
    r.curveID1 = "%s %d \\n 100%";
    // An empty label keeps its line, with the three spaces of the indent.
    r.curveID2 = "";
    EXPECT_EQ(exportBlock(r, 1, false), "\n   %s %d \\n 100%\n   \n\n" + std::string(usRows));
}

TEST(ExportBlock, TheSampleRowsReadBackAsAnImportTable) {
    const std::string block = exportBlock(madeInUsUnits(), 1, false);
    std::size_t rowsStart = 0;
    for (int line = 0; line < 4; ++line) {
        // Steps over four newlines: the leading one, the two label lines and the empty line. That
        // leaves rowsStart at the first digit of the rows.
        rowsStart = block.find('\n', rowsStart) + 1;
    }
    const TextTable t = readImportTable(block.substr(rowsStart), "rows");
    ASSERT_EQ(t.rows(), 20u);
    ASSERT_EQ(t.cols(), 3u);
    EXPECT_EQ(t.column(0).back(), 10.0);
    EXPECT_EQ(t.at(0, 1), 12.5);
    EXPECT_EQ(t.at(19, 2), -165.75);
}

// A numpunct that writes a decimal comma, as a German process locale would.
struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(ExportBlock, DecimalPointWhateverTheProcessLocale) {
    // The locale takes over the facet made with new and deletes it later. global() returns the
    // locale it replaces, which is kept for putting back.
    const std::locale before = std::locale::global(std::locale(std::locale(), new DecimalComma));
    // A null name just asks for the current setting. It is copied into a string because a later
    // setlocale call may overwrite the buffer it points to.
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    // The C library's locale as well, where one with a decimal comma is installed.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
        // Gives null when the locale is not installed, and then the next name is tried. On a
        // machine with none of them the test still runs under the C++ facet alone.
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            break;
        }
    }
    const CurveRecord r = madeInUsUnits();
    const std::string block = exportBlock(r, 1, false);
    // Both locales are put back before the expectation, so the decimal comma does not reach the
    // tests that follow, whatever the outcome.
    std::setlocale(LC_NUMERIC, cBefore.c_str());
    std::locale::global(before);
    EXPECT_EQ(block, labels(r) + usRows);
}

// Velocities far from the everyday ones are shown with six significant digits at most, not as
// 0.000.
TEST(ExportBlock, TheShortfallOfTinyAndHugeCurvesIsShownReadably) {
    for (const auto& [factor, shown] :
         {std::pair{2.56e-4, "compression branch reaches only 0.000256 inches/s"},
          std::pair{3.2e-9, "compression branch reaches only 3.2e-09 inches/s"}}) {
        CurveRecord r = exportRecord();
        for (Vector* v : {&r.cmpvelocity, &r.rebvelocity}) {
            // Read before the loop, as the loop changes the last element itself.
            const double last = v->back();
            for (double& x : *v) {
                // Shrinks the branch so that its last sample lies at factor inches/s at the wheel.
                // For compression the last sample is 10.07 inches/s, so with scales of 1 each
                // velocity is multiplied by 2.56e-4 / 10.07, and the last becomes 2.56e-4.
                x *= factor / (last * 39.37007874015748) * r.compscale / r.motionratio;
            }
        }
        try {
            exportBlock(r, 1, false);
            // Unlike FAIL this does not leave the test, so the second velocity is still tried.
            ADD_FAILURE() << "no error for " << shown;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(shown));
        }
    }
}

TEST(ExportBlock, RefusesACurveThatNeverExceedsASamplingVelocity) {
    CurveRecord r = exportRecord();
    // Keeps the sample at rest and 80 steps, the last at 8.0 - 0.03. The forces are cut to the
    // same length.
    r.cmpvelocity.resize(81);  // the last compression sample at 7.97 inches/s
    r.cmpforce.resize(81);
    try {
        exportBlock(r, 2, false);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "Curve 2 cannot be exported in US units. Its compression branch reaches only "
                     "7.970 inches/s at the wheel; the export needs a sample above 10.000 "
                     "inches/s.");
    }
    // Now both branches are at fault, and the message has to name both. In SI the shortfall reads
    // 7.97 x 0.0254 = 0.202 m/s.
    r.rebvelocity.clear();
    EXPECT_THROW(
        {
            try {
                exportBlock(r, 2, true);
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find("0.202 m/s"), std::string::npos);
                EXPECT_NE(std::string(e.what()).find("Its rebound branch has no samples."),
                          std::string::npos);
                // Thrown on after its text was checked, so that EXPECT_THROW sees it. If nothing
                // is thrown the checks above never run, and EXPECT_THROW is what fails.
                throw;
            }
        },
        Error);
}

class ExportFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_.path() / "data");
        // The earlier line lets the tests tell appending from overwriting. The temporary stream
        // closes the file at the end of the statement.
        std::ofstream(file_, std::ios::binary) << "earlier\n";
    }

    // Must stay above file_: members are initialised in the order they are declared, and file_ is
    // built from this folder's path.
    testing::TempFolder folder_;
    const std::filesystem::path file_ = folder_.path() / "data" / "export.txt";
};

TEST_F(ExportFile, TwoExportsAppendTwoBlocks) {
    const CurveRecord r = madeInUsUnits();
    exportCurveToFile(file_, r, 1, false);
    exportCurveToFile(file_, r, 1, true);
    // The blocks follow each other with nothing added between them, and the units may change from
    // one export to the next.
    EXPECT_EQ(readFileBytes(file_), "earlier\n" + labels(r) + usRows + labels(r) + siRows);
}

TEST_F(ExportFile, RefusedCurveLeavesTheFileAsItWas) {
    CurveRecord r = exportRecord();
    // Ten samples take rebound to 1.8 - 0.11 = 1.69 inches/s, far below 10.000, while compression
    // is still long enough.
    r.rebvelocity.resize(10);
    r.rebforce.resize(10);
    EXPECT_THROW(exportCurveToFile(file_, r, 1, false), Error);
    EXPECT_EQ(readFileBytes(file_), "earlier\n");
}

TEST_F(ExportFile, AMissingExportFileIsNotCreated) {
    std::filesystem::remove(file_);
    try {
        exportCurveToFile(file_, madeInUsUnits(), 1, false);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(file_.string() + " does not exist"), std::string::npos)
            << e.what();
    }
    // Opening a file for appending would normally create it, so the refusal has to come first.
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(ExportFile, AnUnwritableExportFileIsReportedWithTheSystemsReason) {
    std::filesystem::remove(file_);
    // The path exists, so the export gets past the check for a missing file and fails on opening
    // it.
    std::filesystem::create_directory(file_);  // a folder where the file should be
    try {
        exportCurveToFile(file_, madeInUsUnits(), 1, false);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(file_.string()), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
    }
}

struct CurveNumberCase {
    const char* text;
    std::size_t stored;
    std::size_t number;   // 0: refused
    std::string message;  // the refusal
};

// The refusal of a text that is not a whole number from 1, with two curves plotted.
std::string notACurveNumber(const std::string& text) {
    // The number of curves is part of the text, so cases that use this helper have to store two.
    return "'" + text +
           "' is not a curve number: the curve to export is chosen by a whole number from 1 "
           "(2 curves are plotted).";
}

class CurveNumber : public ::testing::TestWithParam<CurveNumberCase> {};

TEST_P(CurveNumber, WholeNumberFromOneToTheStoredCurves) {
    const CurveNumberCase& c = GetParam();
    // Number 0 marks a refusal, which is free for that purpose as curves count from 1.
    if (c.number != 0) {
        EXPECT_EQ(chosenCurveNumber(c.text, c.stored, "export"), c.number);
        return;
    }
    try {
        chosenCurveNumber(c.text, c.stored, "export");
        FAIL() << "accepted " << c.text;
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), c.message);
    }
}

// Two kinds of refusal: a text that is no whole number from 1, such as "1.5" or "0", and a proper
// number beyond the stored curves, such as "3" of 2. Spaces around the number are accepted. The
// stored counts 0, 1 and 2 cover the wordings "no curves are", "1 curve is" and "2 curves are".
INSTANTIATE_TEST_SUITE_P(
    Cases, CurveNumber,
    ::testing::Values(CurveNumberCase{"1", 1, 1, ""}, CurveNumberCase{" 2 ", 2, 2, ""},
                      CurveNumberCase{"14", 14, 14, ""},
                      CurveNumberCase{"3", 2, 0, "Curve 3 is not stored: 2 curves are plotted."},
                      CurveNumberCase{"1", 0, 0, "Curve 1 is not stored: no curves are plotted."},
                      CurveNumberCase{"2", 1, 0, "Curve 2 is not stored: 1 curve is plotted."},
                      CurveNumberCase{"1.5", 2, 0, notACurveNumber("1.5")},
                      CurveNumberCase{"0", 2, 0, notACurveNumber("0")},
                      CurveNumberCase{"-1", 2, 0, notACurveNumber("-1")},
                      CurveNumberCase{"", 2, 0, notACurveNumber("")},
                      CurveNumberCase{"two", 2, 0, notACurveNumber("two")}));

TEST(CurveNumberPurpose, NamesWhatIsBeingChosen) {
    try {
        chosenCurveNumber("x", 3, "update");
        FAIL() << "accepted";
    } catch (const Error& e) {
        // The last argument is a verb that goes into the message as it stands, so one function
        // serves both export and update.
        EXPECT_NE(std::string(e.what()).find("the curve to update"), std::string::npos);
    }
}

}  // namespace
}  // namespace kav
