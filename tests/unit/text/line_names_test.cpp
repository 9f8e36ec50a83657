// The names of drawn lines: which curve and which branch, in the words that copied curve data
// and the data cursor share.

#include "core/text/line_names.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// The first label line of a stored curve as the legend shows it.
constexpr const char* label = "12  Comp:  C2-S1  LSC30 - HSC19  /   Reb:  R4-S3  LSR39 - HSR4";

TEST(LineNames, AStoredCurveIsNamedByNumberBranchAndThatBranchsSetting) {
    EXPECT_EQ(storedCurveLineName(label, Branch::Compression),
              "Curve 12 Compression: C2-S1 LSC30 - HSC19");
    EXPECT_EQ(storedCurveLineName(label, Branch::Rebound), "Curve 12 Rebound: R4-S3 LSR39 - HSR4");
    // Labels of another form still give two names that differ by the branch.
    const struct {
        const char* label;
        const char* compression;
        const char* rebound;
    } others[] = {
        {"3", "Curve 3 Compression", "Curve 3 Rebound"},
        {"", "Curve Compression", "Curve Rebound"},
        {"Comp: soft / Reb: firm", "Curve Compression: soft", "Curve Rebound: firm"},
        {" 7 test run", "Curve 7 Compression: test run", "Curve 7 Rebound"},
    };
    for (const auto& c : others) {
        EXPECT_EQ(storedCurveLineName(c.label, Branch::Compression), c.compression) << c.label;
        EXPECT_EQ(storedCurveLineName(c.label, Branch::Rebound), c.rebound) << c.label;
    }
}

TEST(LineNames, CurveNumberIsTheStartOfTheFirstLabelLine) {
    EXPECT_EQ(curveNumberOf(label), 12);
    EXPECT_EQ(curveNumberOf("Comp:  A-1"), std::nullopt);
    EXPECT_EQ(curveNumberOf(""), std::nullopt);
    EXPECT_EQ(curveNumberOf("99999999999  Comp:"), std::nullopt) << "beyond an int";
}

TEST(LineNames, ScanAndOverlayLinesSayWhatTheyAre) {
    EXPECT_EQ(scanLineName("LSC", 12), "LSC 12");
    EXPECT_EQ(scanLineName("HSR", 0), "HSR 0");
    EXPECT_EQ(branchLineName("Imported curve", Branch::Rebound), "Imported curve Rebound");
    EXPECT_EQ(branchLineName("Linear 1000", Branch::Compression), "Linear 1000 Compression");
}

}  // namespace
}  // namespace kav
