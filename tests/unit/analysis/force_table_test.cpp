// The force table: forces at the comparison velocities read off the curves as drawn, the
// change against a baseline curve, and the texts for the window, the clipboard and CSV files.

#include "core/analysis/force_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kav {
namespace {

using ::testing::HasSubstr;

// A curve whose wheel values equal its raw values in SI (no area change, no gas force, motion
// ratio 1), small enough to interpolate by hand.
CurveRecord siCurve(Vector cmpvelocity, Vector cmpforce, Vector rebvelocity, Vector rebforce,
                    std::string label) {
    CurveRecord r;
    r.cmpvelocity = std::move(cmpvelocity);
    r.cmpforce = std::move(cmpforce);
    r.rebvelocity = std::move(rebvelocity);
    r.rebforce = std::move(rebforce);
    r.curveID1 = std::move(label);
    return r;
}

// Curve 1 at 0.025, 0.05, 0.075, 0.125 and 0.25 m/s: compression 112.5, 175, 237.5, 325 and
// none (its data end at 0.2 m/s); rebound -25, -50, -75, -125, -250. Curve 2 has 10 % more
// compression and 20 % less rebound force at every velocity.
std::vector<CurveRecord> twoCurves() {
    return {siCurve({0, 0.02, 0.06, 0.1, 0.2}, {0, 100, 200, 300, 400}, {0, 0.05, 0.1, 0.3},
                    {0, -50, -100, -300}, "1  Comp:  A"),
            siCurve({0, 0.02, 0.06, 0.1, 0.2}, {0, 110, 220, 330, 440}, {0, 0.05, 0.1, 0.3},
                    {0, -40, -80, -240}, "2  Comp:  B")};
}

std::vector<std::string> tail(const std::vector<std::string>& row, std::size_t from,
                              std::size_t count = 100) {
    const auto begin = row.begin() + std::ptrdiff_t(from);
    return {begin, begin + std::ptrdiff_t(std::min(count, row.size() - from))};
}

TEST(ForceTable, InterpolatesLinearlyAndNeverExtrapolates) {
    const ForceTable table = forceTable(twoCurves(), 3, UnitSystem::SI);
    ASSERT_EQ(table.curves.size(), 2u);
    const ForceTableCurve& first = table.curves[0];
    const double tolerance = 1e-9;
    const std::array<double, 4> compression{112.5, 175, 237.5, 325};
    const std::array<double, 5> rebound{-25, -50, -75, -125, -250};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(first.compression[i]);
        EXPECT_NEAR(*first.compression[i], compression[i], tolerance) << i;
    }
    EXPECT_FALSE(first.compression[4]) << "0.25 m/s lies beyond the data (0.2 m/s)";
    for (std::size_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(first.rebound[i]);
        EXPECT_NEAR(*first.rebound[i], rebound[i], tolerance) << i;
    }

    const ForceTableCells cells = forceTableCells(table, 1);
    ASSERT_EQ(cells.header.size(), 22u);
    ASSERT_EQ(cells.rows.size(), 2u);
    EXPECT_EQ(cells.rows[0][0], "1");
    EXPECT_EQ(cells.rows[0][1], "1  Comp:  A");
    EXPECT_EQ(
        tail(cells.rows[0], 2),
        (std::vector<std::string>{"112.5", "175.0",  "237.5",  "325.0", "",    "-25.0", "-50.0",
                                  "-75.0", "-125.0", "-250.0", "0.0",   "0.0", "0.0",   "0.0",
                                  "",      "0.0",    "0.0",    "0.0",   "0.0", "0.0"}));
    EXPECT_EQ(tail(cells.rows[1], 12),
              (std::vector<std::string>{"+10.0", "+10.0", "+10.0", "+10.0", "", "-20.0", "-20.0",
                                        "-20.0", "-20.0", "-20.0"}));
}

TEST(ForceTable, ChangesFollowTheChosenBaseline) {
    const ForceTable table = forceTable(twoCurves(), 3, UnitSystem::SI);
    // Against curve 2: 100/110 - 1 and 50/40 - 1.
    const ForceTableCells cells = forceTableCells(table, 2);
    EXPECT_EQ(tail(cells.rows[0], 12),
              (std::vector<std::string>{"-9.1", "-9.1", "-9.1", "-9.1", "", "+25.0", "+25.0",
                                        "+25.0", "+25.0", "+25.0"}));
    EXPECT_EQ(tail(cells.rows[1], 12)[0], "0.0");
    // A baseline that is not listed leaves every change empty.
    const ForceTableCells none = forceTableCells(table, 3);
    EXPECT_EQ(tail(none.rows[0], 12), std::vector<std::string>(10, ""));
}

TEST(ForceTable, PercentChangeNeedsBothValuesAndABaselineOtherThanZero) {
    struct Case {
        std::optional<double> value, baseline, change;
    };
    const std::vector<Case> cases{
        {110, 100, 10},
        {-110, -100, 10},
        {90, 100, -10},
        {0, 100, -100},
        {std::nullopt, 100, {}},
        {100, std::nullopt, {}},
        {5, 0, {}},
        {std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        const std::optional<double> change = percentChange(c.value, c.baseline);
        ASSERT_EQ(change.has_value(), c.change.has_value());
        if (change) {
            EXPECT_NEAR(*change, *c.change, 1e-12);
        }
    }
}

// The table reads the curves as the plot draws them: at the wheel (area ratio, motion ratio,
// gas force) in the units asked for, and only curves 1 to counter - 1.
TEST(ForceTable, CurvesGoToTheWheelInTheUnitsInForce) {
    CurveRecord r;
    r.cmpvelocity = {0, 0.0508};  // x 39.37 inches/s per m/s x motion ratio 2: 0 and 4 inches/s
    r.cmpforce = {0, 20 * 4.45374};
    r.gasforce = 2 * 4.45374;  // (force + gas force) / 4.45374 / 2: 1 and 11 lbs
    r.motionratio = 2;
    r.rebvelocity = r.cmpvelocity;
    r.rebforce = {0, -20 * 4.45374};  // 1 and -9 lbs
    const ForceTable table = forceTable({r, r}, 2, UnitSystem::US);
    ASSERT_EQ(table.curves.size(), 1u) << "counter 2: only curve 1 is plotted";
    const ForceTableCells cells = forceTableCells(table, 1);
    EXPECT_EQ(
        tail(cells.rows[0], 2, 10),
        (std::vector<std::string>{"3.5", "6.0", "8.5", "", "", "-1.5", "-4.0", "-6.5", "", ""}))
        << "5 and 10 inches/s are beyond 4 inches/s";
    EXPECT_EQ(cells.header[2], "Compression 1 inches/s (lbs)");
    EXPECT_EQ(cells.header[21], "Rebound change 10 inches/s (%)");
    EXPECT_TRUE(forceTable({r}, 1, UnitSystem::US).curves.empty());
}

std::vector<std::vector<std::string>> splitLines(const std::string& text, char separator) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::string field;
        std::istringstream fieldsIn(line);
        while (std::getline(fieldsIn, field, separator)) {
            fields.push_back(field);
        }
        if (!line.empty() && line.back() == separator) {
            fields.emplace_back();
        }
        lines.push_back(fields);
    }
    return lines;
}

TEST(ForceTable, TabSeparatedTextParsesBackToTheCells) {
    std::vector<CurveRecord> curves = twoCurves();
    curves[1].curveID1 = "2\tComp:\nB";
    const ForceTable table = forceTable(curves, 3, UnitSystem::SI);
    const std::string text = forceTableTabSeparated(table, 1);
    const auto lines = splitLines(text, '\t');
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[0][0], HasSubstr("interpolated linearly between samples"));
    EXPECT_THAT(lines[0][0], HasSubstr("in N at 0.025, 0.05, 0.075, 0.125 and 0.25 m/s"));
    const ForceTableCells cells = forceTableCells(table, 1);
    EXPECT_EQ(lines[1], cells.header);
    EXPECT_EQ(lines[2], cells.rows[0]);
    EXPECT_EQ(lines[3][1], "2 Comp: B");
    EXPECT_EQ(tail(lines[3], 2), tail(cells.rows[1], 2));
}

TEST(ForceTable, CsvQuotesFieldsWithCommasAndQuotes) {
    std::vector<CurveRecord> curves = twoCurves();
    curves[0].curveID1 = "1  Comp: \"A\", soft";
    const std::string csv = forceTableCsv(forceTable(curves, 2, UnitSystem::US), 1);
    std::istringstream in(csv);
    std::string note, header, row;
    std::getline(in, note);
    std::getline(in, header);
    std::getline(in, row);
    EXPECT_EQ(note.front(), '"') << "the note lists velocities with commas";
    EXPECT_THAT(note, HasSubstr("lbs at 1, 2, 3, 5 and 10 inches/s"));
    EXPECT_THAT(header, HasSubstr("Curve,Label,Compression 1 inches/s (lbs),"));
    EXPECT_THAT(row, HasSubstr("1,\"1  Comp: \"\"A\"\", soft\","));
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), 21);
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

// c_crit 6000 N s/m: 300 kg on 30 N/mm.
CornerModel sixThousand() {
    CornerModel m;
    m.massKg = 300.0;
    m.wheelRate = 30000.0;
    m.targets = {0.05, {0.7, 0.35}, {0.9, 0.5}};
    return m;
}

// The ratio of each force the table reads, |F| / (c_crit v) in N and m/s, in either units:
// at 0.05 m/s curve 1 has 175 N and -50 N; at 1 inch/s (0.0254 m/s) 113.5 N and -25.4 N.
TEST(ForceTable, DampingRatiosAtTheComparisonVelocities) {
    const std::vector<CurveRecord> curves = twoCurves();
    const std::vector<ForceTableRatios> si =
        forceTableRatios(forceTable(curves, 3, UnitSystem::SI), sixThousand());
    ASSERT_EQ(si.size(), 2u);
    EXPECT_EQ(si[1].number, 2);
    EXPECT_NEAR(*si[0].compression[1], 175.0 / 300.0, 1e-12);
    EXPECT_NEAR(*si[0].rebound[1], 50.0 / 300.0, 1e-12);
    EXPECT_FALSE(si[0].compression[4]);  // no force: the curve stops at 0.2 m/s
    const std::vector<ForceTableRatios> us =
        forceTableRatios(forceTable(curves, 3, UnitSystem::US), sixThousand());
    EXPECT_NEAR(*us[0].compression[0], 113.5 / (6000.0 * 0.0254), 1e-9);
    EXPECT_NEAR(*us[0].rebound[0], 25.4 / (6000.0 * 0.0254), 1e-9);

    const ForceTableCells cells =
        forceTableRatioCells(forceTable(curves, 3, UnitSystem::SI), sixThousand(), Corner::RF);
    EXPECT_EQ(cells.header[3], "Compression 0.05 m/s (ratio RF)");
    EXPECT_EQ(cells.header.size(), 12u);
    EXPECT_EQ(cells.rows[0][1], "1  Comp:  A");
    EXPECT_EQ(tail(cells.rows[0], 2),
              (std::vector<std::string>{"0.75", "0.58", "0.53", "0.43", "", "0.17", "0.17", "0.17",
                                        "0.17", "0.17"}));
}

// What names a curve in the Label column, in the window (two lines) and in text files (one
// line a row), with the engineer's name and the hidden mark.
TEST(ForceTable, LabelShowsBothLinesOrTheNameAndMarksAHiddenCurve) {
    const struct {
        const char* second;
        const char* userName;
        bool hidden;
        const char* window;
        const char* csv;
    } cases[] = {
        {"     MR:1.5    Piston:46", "", false, "1  Comp:  A\nMR:1.5    Piston:46",
         "1  Comp:  A    MR:1.5    Piston:46"},
        {"", "", false, "1  Comp:  A", "1  Comp:  A"},
        {"     MR:1.5", "Soft, new shims", false, "Soft, new shims", "\"Soft, new shims\""},
        {"     MR:1.5", "", true, "(hidden) 1  Comp:  A\nMR:1.5", "(hidden) 1  Comp:  A    MR:1.5"},
        {"     MR:1.5", "Soft", true, "(hidden) Soft", "(hidden) Soft"},
    };
    for (const auto& c : cases) {
        ForceTable table = forceTable(twoCurves(), 2, UnitSystem::SI);
        ForceTableCurve& curve = table.curves.at(0);
        curve.secondLabel = c.second;
        curve.userName = c.userName;
        curve.hidden = c.hidden;
        EXPECT_EQ(forceTableCells(table, 1, "\n").rows.at(0).at(1), c.window) << c.window;
        const std::string csv = forceTableCsv(table, 1);
        EXPECT_THAT(csv, HasSubstr("\n1," + std::string(c.csv) + ",112.5,")) << csv;
    }
}

}  // namespace
}  // namespace kav
