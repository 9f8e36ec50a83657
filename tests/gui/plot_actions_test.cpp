// Plot and Update #: the curve of the main window's set-up stored, counted and drawn with its
// legend; a stored curve replaced in place, and refusals that change nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/display/curve_colours.h"
#include "core/formats/valving_files.h"
#include "core/matfile/matfile.h"
#include "core/synthesis/damper_synthesis.h"
#include "make-workdir/sample_data.h"
#include "program.h"
#include "test_files.h"

namespace kav::test {
namespace {

// The wheel curve Plot must draw for the default set-up, computed from the same data
// without any window.
CurveRecord defaultCurve(const Program& p, int number, UnitFactors units) {
    // The matrix comes from the running program and the bleed data from its own folder, so the
    // expectation rests on the same input as the plot. The number becomes part of the curve's
    // identification text and has to match the place where the curve is stored.
    const DamperSetup setup = sample::defaultSetup();
    const BleedData bleed = loadBleedData(p.folder() / BleedData::fileName);
    return synthesizeCurve(p.state.matrix, bleed, setup, number, units);
}

TEST(Plot, StoresTheDefaultDamperAndDrawsItWithItsLegendEntry) {
    Program p;
    p.press("view");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    // The counter holds the number that the next curve will get: 1 at the start, 2 after one plot.
    EXPECT_EQ(p.state.counter, 2);
    EXPECT_EQ(p.state.counter2, 2);
    const CurveRecord expected = defaultCurve(p, 1, UnitFactors::us());
    const CurveRecord& stored = p.state.curve(1);
    EXPECT_EQ(stored.cmpvelocity, expected.cmpvelocity);
    EXPECT_EQ(stored.compression_force, expected.compression_force);
    EXPECT_EQ(stored.curveID1, "1  Comp:  C3-S2  LSC30 - HSC10  /   Reb:  R3-S2  LSR30 - HSR10");
    // Inches in a metre, 1 / 0.0254. With SI selected the same factor is 1.
    EXPECT_EQ(*p.state.sitous_vel, 39.37007874015748);
    // Positions count from 1 and clicks from 0, so position 31 is the LSC30 of the identification
    // text.
    EXPECT_EQ(*p.state.LSC, 31);

    const auto lines = p.state.plothandle->lines();
    ASSERT_EQ(lines.size(), 2u);  // the white start line is replaced by curve 1
    // The vectors are compared exactly, without a tolerance: the plot must hold the same doubles
    // as the synthesis gives.
    EXPECT_EQ(lines[0].x, expected.compression_velocity);
    EXPECT_EQ(lines[0].y, expected.compression_force);
    EXPECT_EQ(lines[1].y, expected.rebound_force);
    EXPECT_EQ(lines[0].color, QColor::fromRgbF(0, 0, 1));
    EXPECT_EQ(p.state.plothandle->title(), "Damper Curve Comparison");
    EXPECT_EQ(p.state.plothandle->xLabel(), "Velocity (inches/s)");
    EXPECT_EQ(p.state.plothandle->xLimits(), platform::Range(0, 10));

    const auto legend = p.state.IDhandle->texts();
    ASSERT_EQ(legend.size(), 2u);
    EXPECT_EQ(legend[0].text.toStdString(), stored.curveID1);
    EXPECT_DOUBLE_EQ(legend[0].y, 0.98);
    EXPECT_DOUBLE_EQ(legend[1].y, 0.96);
    EXPECT_EQ(p.figures.current(), 1);
    EXPECT_EQ(p.window(1).cursor().shape(), Qt::ArrowCursor);
}

TEST(Plot, FifteenthPlotOpensTheWarningAndChangesNothing) {
    Program p;
    // Fourteen is the number of curves that can be stored; the counter then stands at 15 and the
    // next press is the one refused.
    for (int i = 0; i < 14; ++i)
        p.press("view");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    ASSERT_EQ(p.state.counter, 15);
    EXPECT_EQ(p.state.counter2, 15);
    const CurveRecord expected14 = defaultCurve(p, 14, UnitFactors::us());
    const CurveRecord& stored14 = p.state.curve(14);
    EXPECT_EQ(stored14.curveID1, expected14.curveID1);
    EXPECT_EQ(stored14.curveID1.substr(0, 10), "14  Comp: ");
    EXPECT_EQ(stored14.rebound_velocity, expected14.rebound_velocity);
    EXPECT_EQ(stored14.rebound_force, expected14.rebound_force);
    EXPECT_EQ(p.state.plothandle->lines().size(), 28u);
    const auto legend = p.state.IDhandle->texts();
    // Each curve takes two legend rows, so curve 14 starts at index 2 * 13 = 26. With 0.06 between
    // curves its first row lies at 0.98 - 13 * 0.06 = 0.20, and the second 0.02 below.
    EXPECT_DOUBLE_EQ(legend[26].y, 0.20);
    EXPECT_DOUBLE_EQ(legend[27].y, 0.18);
    EXPECT_EQ(p.state.plothandle->lines().back().color,
              QColor::fromRgbF(0.862745098f, 0.811764706f, 0));

    auto warnings = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // A window counts when it is visible, bears the title and holds exactly three child
            // widgets at any depth, one of them named StaticText1.
            if (w->isVisible() && w->findChild<QWidget*>("StaticText1") &&
                w->windowTitle() == "Varnell Racing" && w->findChildren<QWidget*>().size() == 3)
                ++n;
        }
        return n;
    };
    // The test checks the increase, so warnings already open do not disturb it.
    const int before = warnings();
    p.press("view");
    p.press("view");
    // Each refused press opens a warning of its own, even while the previous one is still showing.
    EXPECT_EQ(warnings(), before + 2);
    EXPECT_EQ(p.state.counter, 15);
    EXPECT_EQ(p.state.counter2, 15);
    EXPECT_EQ(p.state.plotdata.size(), 14u);
}

TEST(Plot, AnEntryThatIsNotANumberIsRefusedAndNothingIsCounted) {
    Program p;
    p.press("view");
    // The comma is not read as a decimal point, so this is text and not 1.2.
    p.controls.setText("motionratio", "1,2");
    p.press("view");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_NE(p.ui.errors[0].find("1,2"), std::string::npos) << p.ui.errors[0];
    EXPECT_EQ(p.state.counter, 2);
    EXPECT_EQ(p.state.plothandle->lines().size(), 2u);
    // The state keeps the ratio of the last good plot; the refused text must not reach it.
    EXPECT_EQ(*p.state.mrstr, "1");
    // The refusal has to put the normal pointer back just as a completed plot does.
    EXPECT_EQ(p.window(1).cursor().shape(), Qt::ArrowCursor);
}

// What the comparison window shows, to see that a refused Plot leaves it alone.
struct Picture {
    std::vector<platform::Axes::Line> lines;
    // The texts alone, without their positions.
    std::vector<std::string> legend;
};

Picture picture(const Program& p) {
    // The members are held by value, so a later plot cannot alter a picture taken before it.
    Picture out{p.state.plothandle->lines(), {}};
    for (const auto& t : p.state.IDhandle->texts()) {
        out.legend.push_back(t.text.toStdString());
    }
    return out;
}

void expectSamePicture(const Picture& before, const Picture& after, const std::string& what) {
    // The loop indexes both vectors by the first one's size, so the sizes have to agree before it
    // runs. A failure here returns to the caller, which carries on.
    ASSERT_EQ(after.lines.size(), before.lines.size()) << what;
    for (std::size_t i = 0; i < before.lines.size(); ++i) {
        EXPECT_EQ(after.lines[i].x, before.lines[i].x) << what << ", line " << i;
        EXPECT_EQ(after.lines[i].y, before.lines[i].y) << what << ", line " << i;
        EXPECT_EQ(after.lines[i].color, before.lines[i].color) << what << ", line " << i;
    }
    EXPECT_EQ(after.legend, before.legend) << what;
}

// The bleed data of the sample folder cut to their first `records` low-speed positions.
void writeShortBleedFile(const std::filesystem::path& folder, std::size_t records) {
    const std::filesystem::path file = folder / BleedData::fileName;
    // Taken before the write at the end, which replaces the file of the same name.
    const mat::File full = mat::File::read(file);
    std::vector<std::pair<std::string, mat::Value>> vars;
    // Both variables are cut to the same length, so that velocities and forces still pair up
    // record by record.
    for (const char* name : {"bleedvel", "bleedforce"}) {
        std::vector<std::vector<mat::Value>> elements;
        // The index counts from 0 here, while the program's message counts from 1: a file of 40
        // records is reported as "records 1 to 40".
        for (std::size_t i = 0; i < records; ++i) {
            elements.push_back({full.get(name).field("data", i)});
        }
        // A row of structs with the single field "data"; each inner vector above therefore holds
        // one value.
        vars.emplace_back(name, mat::Value::structArray(1, records, {"data"}, elements));
    }
    mat::write(file, vars);
}

struct RefusedPlot {
    // Names the case in the output of a failed check.
    const char* what;
    std::function<void(Program&)> spoil;  // changes the set-up or the folder after curve 1
    // Every part has to occur in the one message; their order is not checked.
    std::vector<std::string> messageParts;
};

// After one good curve, a Plot that cannot be computed is reported and changes nothing:
// neither the count nor the picture.
TEST(Plot, ARefusedPlotLeavesTheCountAndThePictureAsTheyWere) {
    const std::vector<RefusedPlot> cases{
        {"missing bleed file",
         [](Program& p) { std::filesystem::remove(p.folder() / BleedData::fileName); },
         {BleedData::fileName}},
        {"click beyond the bleed data",
         [](Program& p) {
             // Position 45 then asks for a record five beyond the last one, and the message names
             // it both as click 44 and as index 45.
             writeShortBleedFile(p.folder(), 40);
             p.controls.setPosition("LSC", 45);  // click "44": data index 45
         },
         {"LSC \"44\"", "low-speed position index 45", "records 1 to 40"}},
        {"valve beyond the valving matrix",
         [](Program& p) {
             // A layout that lists one more valve than the matrix holds.
             auto* valves = p.window(1).findChild<QComboBox*>("CompressionValve");
             // Positions count from 1, so after this call count() is the position of the entry
             // just added, 6 here.
             valves->addItem("C6");
             p.controls.setPosition("CompressionValve", valves->count());
         },
         {"valve \"C6\"", "no compression valve 6"}},
        {"piston not a number",
         [](Program& p) { p.controls.setText("piston", "36mm"); },
         {"\"Piston\"", "\"36mm\""}},
        {"shaft not a number",
         [](Program& p) { p.controls.setText("externalshaft", ""); },
         {"\"External Shaft\"", "\"\""}},
    };
    for (const RefusedPlot& c : cases) {
        // A new Program for each case keeps a removed or shortened file from reaching the next
        // one, whose first plot has to succeed.
        Program p;
        p.press("view");
        ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
        const Picture before = picture(p);
        // Spoiling comes after a good plot, so the two bleed file cases pass only if Plot goes
        // back to the folder on each press and does not reuse the data of curve 1.
        c.spoil(p);
        p.press("view");
        ASSERT_EQ(p.ui.errors.size(), 1u) << c.what;
        for (const std::string& part : c.messageParts) {
            EXPECT_NE(p.ui.errors[0].find(part), std::string::npos)
                << c.what << ": " << p.ui.errors[0] << "\nlacks " << part;
        }
        EXPECT_EQ(p.state.counter, 2) << c.what;
        EXPECT_EQ(p.state.counter2, 2) << c.what;
        expectSamePicture(before, picture(p), c.what);
        EXPECT_EQ(p.window(1).cursor().shape(), Qt::ArrowCursor) << c.what;
    }
}

// A curve made in US units is drawn again in m/s and N once SI is selected; the record
// itself keeps the units it was made in.
TEST(Plot, TheNextPlotRedrawsEveryCurveInTheUnitsSelectedNow) {
    Program p;
    p.press("view");
    // Both unit controls are changed, one off and one on, before the second plot; the first curve
    // has been stored in US units by then.
    p.controls.setValue("USUnits", 0);
    p.controls.setValue("SIUnits", 1);
    p.press("view");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const CurveRecord& first = p.state.curve(1);
    EXPECT_EQ(first.compression_velocity,
              defaultCurve(p, 1, UnitFactors::us()).compression_velocity);
    // The expected lines come from the stored record converted afresh, not from the wheel values
    // kept in it, which are still in inches/s.
    const WheelCurve si = wheelCurve(first, UnitFactors::si());
    const auto lines = p.state.plothandle->lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].x, si.compression_velocity);
    EXPECT_EQ(lines[0].y, si.compression_force);
    EXPECT_EQ(lines[1].x, si.rebound_velocity);
    EXPECT_EQ(lines[1].y, si.rebound_force);
    // In SI the wheel curve of the default damper is the raw curve itself.
    EXPECT_EQ(lines[0].x, first.cmpvelocity);
    // Curve 2 was made in SI, so the wheel values stored with it are already those to draw.
    EXPECT_EQ(lines[2].x, p.state.curve(2).compression_velocity);
    EXPECT_EQ(p.state.plothandle->xLabel(), "Velocity (m/s)");
    EXPECT_EQ(p.state.plothandle->yLabel(), "Force (N)");
    EXPECT_EQ(*p.state.sitous_vel, 1.0);
}

TEST(Plot, MotionRatioTwoDoublesVelocitiesAndHalvesForcesOnThePlot) {
    Program p;
    // With SI units the unit factors are 1, so the motion ratio alone separates the raw curve from
    // the drawn one.
    p.controls.setValue("USUnits", 0);
    p.controls.setValue("SIUnits", 1);
    p.controls.setText("motionratio", "2");
    p.press("view");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const CurveRecord& r = p.state.curve(1);
    const auto lines = p.state.plothandle->lines();
    ASSERT_EQ(lines.size(), 2u);
    // The loops below index the drawn lines by the raw curve's length, so the lengths must match
    // first.
    ASSERT_EQ(lines[0].x.size(), r.cmpvelocity.size());
    ASSERT_EQ(lines[1].x.size(), r.rebvelocity.size());
    for (std::size_t i = 0; i < r.cmpvelocity.size(); ++i) {
        // For example, a raw point of 0.1 m/s and 100 N is drawn at 0.2 m/s and 50 N.
        ASSERT_EQ(lines[0].x[i], 2 * r.cmpvelocity[i]) << i;  // doubling and halving are exact
        ASSERT_EQ(lines[0].y[i], r.cmpforce[i] / 2) << i;
    }
    for (std::size_t i = 0; i < r.rebvelocity.size(); ++i) {
        ASSERT_EQ(lines[1].x[i], 2 * r.rebvelocity[i]) << i;
        ASSERT_EQ(lines[1].y[i], r.rebforce[i] / 2) << i;
    }
    EXPECT_EQ(r.curveID2, "     MR:2    Internal shaft:12    External shaft:12    Piston:36");
}

// Update #: a stored curve replaced in place by the damper now set up; refusals that change
// nothing.

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Four curves, each with another compression valve.
void plotFour(Program& p) {
    // Afterwards the counter stands at 5 and the valve control at position 4; the tests that call
    // this rely on the counter.
    for (int valve = 1; valve <= 4; ++valve) {
        p.controls.setPosition("CompressionValve", valve);
        p.press("view");
    }
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
}

TEST(Overwrite, ReplacesCurveTwoOfFourInPlaceAndKeepsTheCount) {
    Program p;
    plotFour(p);
    // A copy, because the update changes the stored vector in place.
    const std::vector<CurveRecord> before = p.state.plotdata;
    p.controls.setText("curveselect", "2");
    p.controls.setPosition("CompressionValve", 5);
    p.controls.setText("motionratio", "2");
    p.press("overwrite");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();

    EXPECT_EQ(p.state.counter, 5);
    // A completed update moves counter2 on but leaves counter, which numbers the next curve, where
    // it was.
    EXPECT_EQ(p.state.counter2, 6);
    const CurveRecord& updated = p.state.curve(2);
    EXPECT_THAT(updated.curveID1, StartsWith("2  Comp:  C5-S2"));
    EXPECT_THAT(updated.curveID2, StartsWith("     MR:2 "));
    for (int kept : {1, 3, 4}) {
        // Curves count from 1 and the saved vector from 0.
        EXPECT_EQ(p.state.curve(kept).curveID1, before[std::size_t(kept - 1)].curveID1);
        EXPECT_EQ(p.state.curve(kept).cmpforce, before[std::size_t(kept - 1)].cmpforce);
    }
    const auto lines = p.state.plothandle->lines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2].x, updated.compression_velocity);
    EXPECT_EQ(lines[3].y, updated.rebound_force);
    EXPECT_EQ(lines[2].color, QColor::fromRgbF(1, 0.023529412f, 0));
    EXPECT_EQ(p.state.IDhandle->texts()[2].text.toStdString(), updated.curveID1);
    EXPECT_EQ(p.figures.current(), 1);

    // The plot after the update must take number 5: counter2 has moved on to 6 but does not decide
    // it.
    p.press("view");
    EXPECT_THAT(p.state.curve(5).curveID1, StartsWith("5  Comp:"));
}

TEST(Overwrite, RedrawsTheHeldImportAfterTheCurves) {
    Program p;
    plotFour(p);
    // The columns are velocity, compression and rebound, so the last line drawn has to run from
    // (0, 0) to (5, -100). The answer has to be ready before the import asks for a file.
    answerWith(p, writeFile(p.folder() / "measured.txt", "0 0 0\n5 100 -100\n"));
    p.press("import");
    p.controls.setValue("holdimport", 1);
    p.press("overwrite");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const auto lines = p.state.plothandle->lines();
    // Eight lines for the four curves and at least two for the import.
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines.back().x, (Vector{0, 5}));
    EXPECT_EQ(lines.back().y, (Vector{0, -100}));
    EXPECT_EQ(lines.back().style, platform::LineStyle::Dashed);
}

TEST(Overwrite, RefusesACurveNumberThatIsNotStoredAndChangesNothing) {
    Program p;
    p.press("view");
    p.press("view");
    // A copy of the text, to compare after each refusal.
    const std::string id2 = p.state.curve(2).curveID1;
    // With two curves stored, 3 is the first number without a curve. Whole numbers from 1 that
    // have no curve get one message; 0, fractions, words and an empty field get the other.
    const std::pair<const char*, const char*> refused[] = {
        {"3", "Curve 3 is not stored: 2 curves are plotted."},
        {"15", "Curve 15 is not stored"},
        {"0", "'0' is not a curve number"},
        {"1.5", "'1.5' is not a curve number: the curve to update"},
        {"x", "'x' is not a curve number"},
        {"", "'' is not a curve number"},
    };
    for (const auto& [text, message] : refused) {
        // One Program serves all the entries, so the previous message has to go before the next is
        // counted.
        p.ui.errors.clear();
        p.controls.setText("curveselect", text);
        p.press("overwrite");
        ASSERT_EQ(p.ui.errors.size(), 1u) << text;
        EXPECT_THAT(p.ui.errors[0], HasSubstr(message));
        EXPECT_EQ(p.state.counter, 3);
        EXPECT_EQ(p.state.counter2, 3);
        EXPECT_EQ(p.state.plotdata.size(), 2u);
        EXPECT_EQ(p.state.curve(2).curveID1, id2);
    }
}

TEST(Overwrite, AnUpdateThatCannotBeComputedLeavesTheCountAndTheCurves) {
    Program p;
    plotFour(p);
    const std::string id1 = p.state.curve(1).curveID1;
    p.controls.setText("motionratio", "abc");
    p.press("overwrite");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_THAT(p.ui.errors[0], HasSubstr("abc"));
    EXPECT_EQ(p.state.counter, 5);
    // A completed update would have raised this to 6; a refused one must leave both counters
    // alone.
    EXPECT_EQ(p.state.counter2, 5);
    EXPECT_EQ(p.state.curve(1).curveID1, id1);

    // With a valid ratio again, the next plot shows that the refusal left the numbering intact: it
    // becomes curve 5.
    p.controls.setText("motionratio", "1");
    p.press("view");
    EXPECT_THAT(p.state.curve(5).curveID1, StartsWith("5  Comp:"));
    EXPECT_EQ(p.window(1).cursor().shape(), Qt::ArrowCursor);
}

// What a hostile user types into the set-up fields: Plot refuses it before anything is stored
// or drawn.

// Each entry, typed into one field with the others at their start values, ends Plot with one
// message that names the field and shows the text; nothing is stored and nothing drawn.
TEST(HostileInput, PlotRefusesWhatGivesNoFiniteCurveBeforeStoringIt) {
    struct Case {
        const char* tag;
        std::string typed;
        std::string shown;  // in the message
    };
    // The entries fail at different stages. Negative diameters are numbers but out of range. 1e300
    // is a finite number whose square, needed for the area, would be 1e600, beyond the largest
    // double of about 1.8e308. A ratio of 1e-307 divides the force: 100 / 1e-307 = 1e309, which
    // becomes inf. Line breaks must appear in the message as written escapes, and markup must
    // appear as the plain text typed.
    const std::vector<Case> cases{
        {"piston", "-36", "\"Piston\" holds \"-36\": a diameter must be more than 0 mm."},
        {"internalshaft", "-12", "\"Internal Shaft\" holds \"-12\": a shaft diameter"},
        {"piston", "1e300", "piston area of the field \"Piston\" (\"1e300\")"},
        {"motionratio", "1e-307", "no finite curve: the compression force at the wheel is inf"},
        {"motionratio", "1\r\n\r\n", "\"Motion Ratio [W/D]\" holds \"1\\r\\n\\r\\n\""},
        {"piston", "<h1>Done</h1><img src=\"logo_plot.bmp\">",
         "\"Piston\" holds \"<h1>Done</h1><img src=\"logo_plot.bmp\">\", which is not a number."},
    };
    for (const Case& c : cases) {
        // A new Program puts the other fields back to their start values, so the one entry alone
        // causes the refusal.
        Program p;
        p.controls.setText(c.tag, c.typed);
        p.press("view");
        ASSERT_EQ(p.ui.errors.size(), 1u) << c.typed;
        EXPECT_NE(p.ui.errors[0].find(c.shown), std::string::npos) << p.ui.errors[0];
        // The start value: no curve has been given a number.
        EXPECT_EQ(p.state.counter, 1) << c.typed;
        EXPECT_TRUE(p.state.plothandle->lines().empty()) << c.typed;
        EXPECT_TRUE(p.state.IDhandle->texts().empty()) << c.typed;
    }
}

}  // namespace
}  // namespace kav::test
