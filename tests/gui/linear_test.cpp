// "Linear": a linear damper of the typed slope and its mirror in light grey, each labelled
// with the slope as typed.

#include <gtest/gtest.h>

#include "program.h"

namespace kav::test {
namespace {

// Presses the linear action after one plotted curve and compares what is drawn with a table of
// expected line ends and label positions. Each Slope row feeds the parameterised test, which reads
// the lines and texts back through the program's state; a second test types slopes that must be
// refused and checks that the plot still holds just curve 1. Every case builds its own Program,
// and the curve has to be plotted before the linear action, because the line indices count on from
// that curve's two lines.
struct Slope {
    bool si;
    const char* typed;
    // One more than lastForce in each row: a last force of 25 goes with 26 points, 500 with 501.
    std::size_t points;
    // The mirror ends at the same velocity with the force negated. The force is slope times
    // velocity, as 25 * 20 = 500 in the US row.
    double lastVelocity, lastForce;
    double labelVelocity, labelForce;
};

class Linear : public ::testing::TestWithParam<Slope> {};

TEST_P(Linear, DrawsTheLineAndItsMirrorWithTheSlopeAsLabel) {
    const Slope s = GetParam();
    Program p;
    p.controls.setValue("SIUnits", s.si ? 1 : 0);
    p.controls.setValue("USUnits", s.si ? 0 : 1);
    p.press("view");
    p.controls.setText("slope", s.typed);
    p.press("linear");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();

    const auto lines = p.state.plothandle->lines();
    ASSERT_EQ(lines.size(), 4u);  // curve 1 stays
    const QColor grey = QColor::fromRgbF(0.7f, 0.7f, 0.7f);
    for (std::size_t i = 2; i < 4; ++i) {
        const double sign = i == 2 ? 1.0 : -1.0;
        ASSERT_EQ(lines[i].x.size(), s.points);
        EXPECT_EQ(lines[i].color, grey);
        EXPECT_EQ(lines[i].x.front(), 0.0);
        EXPECT_EQ(lines[i].y.front(), 0.0);
        EXPECT_DOUBLE_EQ(lines[i].x.back(), s.lastVelocity);
        EXPECT_DOUBLE_EQ(lines[i].y.back(), sign * s.lastForce);
    }
    const auto texts = p.state.plothandle->texts();
    ASSERT_EQ(texts.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const double sign = i == 0 ? 1.0 : -1.0;
        EXPECT_EQ(texts[i].text.toStdString(), s.typed);
        EXPECT_DOUBLE_EQ(texts[i].x, s.labelVelocity);
        EXPECT_DOUBLE_EQ(texts[i].y, sign * s.labelForce);
        EXPECT_EQ(texts[i].font.pointSizeF(), 8.0);
        EXPECT_EQ(texts[i].anchor, Qt::AlignLeft | Qt::AlignVCenter);
    }
    EXPECT_EQ(p.state.counter, 2);
    EXPECT_EQ(p.figures.current(), 1);
}

INSTANTIATE_TEST_SUITE_P(Slopes, Linear,
                         ::testing::Values(Slope{true, "25", 26, 1, 25, 0.08, 2},
                                           Slope{true, "2000", 2001, 1, 2000, 249.0 / 2000, 249},
                                           Slope{false, "25", 501, 20, 500, 4.96, 124},
                                           // k = round(4 / 8) = 1: the labels sit at the origin.
                                           Slope{true, "4", 5, 1, 4, 0, 0},
                                           // The label is the text as typed.
                                           Slope{true, "025 ", 26, 1, 25, 0.08, 2}));

TEST(Linear, ASlopeThatCannotBeDrawnLeavesThePlotAsItWas) {
    // The last entry lies just under the smallest slope in the table above: 3 / 8 = 0.375 rounds
    // to k = 0, while 4 still gives k = 1.
    const std::pair<const char*, const char*> refused[] = {
        {"abc", "not a number"}, {"0", "greater than 0"}, {"3", "too small to label"}};
    for (const auto& [typed, reason] : refused) {
        Program p;
        p.controls.setValue("SIUnits", 1);
        p.controls.setValue("USUnits", 0);
        p.press("view");
        p.controls.setText("slope", typed);
        p.press("linear");
        ASSERT_EQ(p.ui.errors.size(), 1u) << typed;
        EXPECT_NE(p.ui.errors[0].find(reason), std::string::npos) << p.ui.errors[0];
        EXPECT_EQ(p.state.plothandle->lines().size(), 2u) << typed;
        EXPECT_TRUE(p.state.plothandle->texts().empty()) << typed;
    }
}

}  // namespace
}  // namespace kav::test
