// The adjuster scans: ten light grey curves of the last plotted damper with one adjuster
// moved, over the stored curves; refused before any Plot.

#include <gtest/gtest.h>

#include "core/formats/valving_files.h"
#include "core/matfile/matfile.h"
#include "core/synthesis/damper_synthesis.h"
#include "program.h"
#include "test_files.h"

namespace kav::test {
namespace {

const QColor grey = QColor::fromRgbF(0.7f, 0.7f, 0.7f);

// The LSC scan curve for bleed position `lowSpeed` of the default compression set-up
// (valve 3, spring 2, HSC index 11), at the wheel in US units with curve `record`'s ratios.
void expectLscLine(const Program& p, const platform::Axes::Line& line, int lowSpeed,
                   const CurveRecord& record) {
    const BleedData bleed = loadBleedData(p.folder() / BleedData::fileName);
    const BranchCurve b = synthesizeBranch(
        p.state.matrix.compvel.data(3, 2, 11), p.state.matrix.compforce.data(3, 2, 11),
        bleed.bleedvel.data(31), bleed.bleedforce.data(31), bleed.bleedvel.data(lowSpeed),
        bleed.bleedforce.data(lowSpeed));
    const UnitFactors us = UnitFactors::us();
    EXPECT_EQ(line.color, grey);
    EXPECT_EQ(line.style, platform::LineStyle::Solid);
    ASSERT_EQ(line.x.size(), b.velocity.size()) << "bleed position " << lowSpeed;
    for (std::size_t i = 0; i < b.velocity.size(); i += 97) {
        const double v = b.velocity[i] * us.velocity / record.compscale * record.motionratio;
        const double f =
            (b.forceGrid[i] * record.compscale / us.force + record.gasforce / us.force) /
            record.motionratio;
        EXPECT_NEAR(line.x[i], v, 1e-9 * (1 + std::abs(v)))
            << "position " << lowSpeed << " point " << i;
        EXPECT_NEAR(line.y[i], f, 1e-9 * (1 + std::abs(f)))
            << "position " << lowSpeed << " point " << i;
    }
}

TEST(Scan, LscDrawsTenGreyCurvesOfTheLastPlottedDamper) {
    Program p;
    p.controls.setText("motionratio", "1.5");
    p.press("view");
    p.press("lscscan");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const auto lines = p.state.plothandle->lines();
    ASSERT_EQ(lines.size(), 12u);
    // Click 30 (index 31) lies in the middle: steps at 30 ... 26, then 37 ... 41.
    expectLscLine(p, lines[2], 30, p.state.curve(1));
    expectLscLine(p, lines[7], 37, p.state.curve(1));
    EXPECT_EQ(p.state.counter, 2);
    EXPECT_EQ(p.figures.current(), 1);
}

TEST(Scan, AtTheLowEndTheFifthCurveIsDrawnSixTimes) {
    Program p;
    p.controls.setPosition("LSC", 3);  // click 2, index 3
    p.press("view");
    p.press("lscscan");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const auto lines = p.state.plothandle->lines();
    ASSERT_EQ(lines.size(), 12u);
    for (int position = 4; position <= 8; ++position) {
        expectLscLine(p, lines[std::size_t(position - 2)], position, p.state.curve(1));
    }
    for (std::size_t i = 7; i < 12; ++i) {
        EXPECT_EQ(lines[i].x, lines[6].x) << "line " << i;
        EXPECT_EQ(lines[i].y, lines[6].y) << "line " << i;
    }
}

TEST(Scan, ReboundScansAreDrawnBelowZero) {
    for (const char* scan : {"lsrscan", "hsrscan"}) {
        Program p;
        p.press("view");
        p.press(scan);
        ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
        const auto lines = p.state.plothandle->lines();
        ASSERT_EQ(lines.size(), 12u) << scan;
        for (std::size_t i = 2; i < 12; ++i) {
            EXPECT_LT(lines[i].y.back(), -100.0) << scan << " line " << i;
            EXPECT_EQ(lines[i].color, grey);
        }
    }
}

TEST(Scan, BeforeAnyPlotTheUserIsAskedToPlotFirst) {
    for (const char* scan : {"lscscan", "hscscan", "lsrscan", "hsrscan"}) {
        Program p;
        p.press(scan);
        ASSERT_EQ(p.ui.errors.size(), 1u) << scan;
        EXPECT_NE(p.ui.errors[0].find("press Plot first"), std::string::npos) << p.ui.errors[0];
        EXPECT_TRUE(p.state.plothandle->lines().empty()) << scan;
        EXPECT_EQ(p.figures.current(), 1);
    }
    // After Clear with All no curve is stored either.
    Program p;
    p.press("view");
    p.press("clear");
    p.press("hscscan");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_EQ(p.state.plothandle->lines().size(), 1u);  // the white placeholder only
}

// The bleed data of the working folder cut down to its first `records` positions.
void keepBleedRecords(const Program& p, std::size_t records) {
    const auto file = p.folder() / BleedData::fileName;
    const mat::File all = mat::File::read(file);
    std::vector<std::pair<std::string, mat::Value>> variables;
    for (const char* name : {"bleedvel", "bleedforce"}) {
        const mat::Value& v = all.get(name);
        std::vector<std::vector<mat::Value>> elements;
        for (std::size_t i = 0; i < records; ++i) {
            elements.push_back({v.field("data", i)});
        }
        variables.emplace_back(name, mat::Value::structArray(1, records, {"data"}, elements));
    }
    mat::write(file, variables);
}

TEST(Scan, APositionBeyondTheDataEndsTheScanAndTheCurvesBeforeItStay) {
    Program p;
    keepBleedRecords(p, 35);
    p.press("view");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    p.press("lscscan");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_NE(p.ui.errors[0].find("LSC scan, step 6: position 37"), std::string::npos)
        << p.ui.errors[0];
    EXPECT_NE(p.ui.errors[0].find("records 1 to 35"), std::string::npos) << p.ui.errors[0];
    EXPECT_EQ(p.state.plothandle->lines().size(), 7u);  // curve 1 and steps 1 to 5
    EXPECT_EQ(p.figures.current(), 1);
}

// The last line of an LSC scan from click 30 is step 10, click 40 (popup position 41). It must
// be the curve that Plot stores for the last plotted set-up with LSC at click 40, in the
// units shown: Plot is pressed for that set-up and its compression branch compared.
void expectLastScanLineIsPlotAtClick40(Program& p, const char* motionratio) {
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const platform::Axes::Line last = p.state.plothandle->lines().back();
    EXPECT_EQ(last.color, grey);
    p.controls.setPosition("LSC", 41);
    p.controls.setText("motionratio", motionratio);
    p.press("view");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const CurveRecord& plotted = p.state.curve(p.state.counter - 1);
    ASSERT_EQ(last.x.size(), plotted.compression_velocity.size());
    for (std::size_t i = 0; i < last.x.size(); ++i) {
        const double v = plotted.compression_velocity[i];
        const double f = plotted.compression_force[i];
        ASSERT_NEAR(last.x[i], v, 1e-9 * (1 + std::abs(v))) << "point " << i;
        ASSERT_NEAR(last.y[i], f, 1e-9 * (1 + std::abs(f))) << "point " << i;
    }
}

TEST(Scan, AfterAUnitSwitchTheLinesAreInTheUnitsShown) {
    Program p;
    p.press("view");  // in US units
    click(p, "SIUnits");
    p.press("lscscan");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    EXPECT_EQ(p.state.plothandle->lines().size(), 12u);
    EXPECT_EQ(p.state.plothandle->xLabel(), "Velocity (m/s)");
    expectLastScanLineIsPlotAtClick40(p, "1");
    EXPECT_EQ(p.controls.value("SIUnits"), 1);
}

// Curve 2 has another motion ratio than curve 1. The scan must take the set-up and the ratios
// of one and the same curve: the one the last Plot stored.
TEST(Scan, VariesTheCurveOfTheLastPlotAfterAnUpdateOfAnEarlierCurve) {
    Program p;
    p.press("view");
    p.controls.setText("motionratio", "2");
    p.press("view");
    // Update # 1 with motion ratio 1.5: the last Plot is now curve 1, while curve 2 is the last
    // stored curve.
    p.controls.setText("motionratio", "1.5");
    p.controls.setText("curveselect", "1");
    p.press("overwrite");
    p.press("lscscan");
    expectLastScanLineIsPlotAtClick40(p, "1.5");
}

TEST(Scan, VariesTheCurveOfTheLastPlotAfterAClearThatKeepsCurveOne) {
    Program p;
    p.press("view");
    p.controls.setText("motionratio", "1.5");
    p.press("view");
    p.controls.setValue("clearall", 0);
    p.press("clear");  // curve 1 (motion ratio 1) stays on the plot
    p.press("lscscan");
    expectLastScanLineIsPlotAtClick40(p, "1.5");
}

}  // namespace
}  // namespace kav::test
