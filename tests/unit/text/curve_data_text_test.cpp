// Curve data copied from a plot: two columns per curve under its name and the axes' labels,
// numbers that read back to exactly the drawn doubles.

#include "core/text/curve_data_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../tab_separated.h"

namespace kav {
namespace {

using test::cellNumber;
using test::tabRows;

TEST(CurveDataText, NumbersReadBackExactlyAndShorterCurvesLeaveEmptyCells) {
    const std::vector<double> x1{0, 0.1, 1.0 / 3, 1e-300, 123456789.123456789};
    const std::vector<double> y1{-0.0, -2.0 / 3, 5e-324, 1.7976931348623157e308, -0.3};
    const std::vector<double> x2{0.5, 2};
    const std::vector<double> y2{-10, 0.1 + 0.2};
    const std::string text = curveDataText({{"1  Comp: 12", x1, y1}, {"2  Comp: 11", x2, y2}},
                                           "Velocity (inches/s)", "Force (lbs)");
    const auto rows = tabRows(text);
    ASSERT_EQ(rows.size(), 2 + x1.size());
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1  Comp: 12", "1  Comp: 12", "2  Comp: 11",
                                                 "2  Comp: 11"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Velocity (inches/s)", "Force (lbs)",
                                                 "Velocity (inches/s)", "Force (lbs)"}));
    for (std::size_t r = 0; r < x1.size(); ++r) {
        const auto& row = rows[2 + r];
        ASSERT_EQ(row.size(), 4u) << "row " << r;
        EXPECT_EQ(cellNumber(row[0]), x1[r]);
        EXPECT_EQ(cellNumber(row[1]), y1[r]);
        EXPECT_EQ(std::signbit(cellNumber(row[1])), std::signbit(y1[r]));
        if (r < x2.size()) {
            EXPECT_EQ(cellNumber(row[2]), x2[r]);
            EXPECT_EQ(cellNumber(row[3]), y2[r]);
        } else {
            EXPECT_EQ(row[2], "");
            EXPECT_EQ(row[3], "");
        }
    }
    EXPECT_EQ(rows[3][0], "0.1") << "shortest form, not 0.10000000000000001";
}

// Names come from files and may hold anything; a line drawn without a name is named by its
// place. A gap in a line (no value) stays visible as "nan" rather than an empty cell, which
// would read as the end of the curve.
TEST(CurveDataText, EveryRowKeepsItsColumns) {
    const std::vector<double> x{1, 2};
    const std::vector<double> y{3, std::numeric_limits<double>::quiet_NaN()};
    const auto rows = tabRows(curveDataText({{"a\tb\nc", x, y}, {"", x, y}}, "V\t(m/s)", "F"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"a b c", "a b c", "Line 2", "Line 2"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"V (m/s)", "F", "V (m/s)", "F"}));
    EXPECT_TRUE(std::isnan(cellNumber(rows[3][1])));
}

}  // namespace
}  // namespace kav
