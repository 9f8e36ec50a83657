/*
 * Feeds short export texts to parseDynamometerExport and checks the four curves it returns, or the
 * message with which it refuses. The table starts where the characters "0, 0, 0, 0" first occur;
 * what stands before is skipped. Columns one and two become compression velocity and force, three
 * and four rebound, and the sign of the first column is turned round. The flag selects SI, which
 * divides the velocities by 1000 and leaves the forces alone.
 */
#include "core/formats/dynamometer_file.h"

#include <gtest/gtest.h>

#include "core/error.h"

namespace kav {
namespace {

// Ends its lines with CR LF, so the tests using it also show that the carriage return does not
// spoil the last number of a row.
const char* const roehrigExport =
    "Roehrig EMA export\r\n"
    "Test: shock 12, run 3\r\n"
    "Velocity, Force, Velocity, Force\r\n"
    "0, 0, 0, 0\r\n"
    "-254, 500, 254, -400\r\n";

TEST(DynamometerExport, UsUnitsAsWritten) {
    const DynamometerCurves c = parseDynamometerExport(roehrigExport, false, "run3.txt");
    EXPECT_EQ(c.Cvel, (Vector{0, 254}));
    EXPECT_EQ(c.Cforce, (Vector{0, 500}));
    EXPECT_EQ(c.Rvel, (Vector{0, 254}));
    EXPECT_EQ(c.Rforce, (Vector{0, -400}));
}

TEST(DynamometerExport, SiUnitsFromMillimetresPerSecond) {
    const DynamometerCurves c = parseDynamometerExport(roehrigExport, true, "run3.txt");
    EXPECT_EQ(c.Cvel, (Vector{0, 0.254}));  // -(-254) / 1000, exact division
    EXPECT_EQ(c.Cforce, (Vector{0, 500}));
    EXPECT_EQ(c.Rvel, (Vector{0, 0.254}));
    EXPECT_EQ(c.Rforce, (Vector{0, -400}));
}

TEST(DynamometerExport, ColumnsBeyondTheFourthAreIgnored) {
    const DynamometerCurves c =
        parseDynamometerExport("head\n0, 0, 0, 0, 9\n-1, 2, 3, -4, 9\n", false, "x");
    // Had the 9 been taken for the last column, Rforce would end in 9.
    EXPECT_EQ(c.Rforce, (Vector{0, -4}));
}

struct BadExport {
    const char* text;
    const char* message;
};

class RefusedExport : public ::testing::TestWithParam<BadExport> {};

TEST_P(RefusedExport, SaysWhatIsWrongWithTheFile) {
    try {
        parseDynamometerExport(GetParam().text, false, "run.txt");
        // Reached when nothing was thrown; without it an accepted text would pass unnoticed.
        FAIL() << "accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedExport,
    ::testing::Values(
        BadExport{"Velocity Force\n0 0 0 0\n1 2 3 4\n",
                  "run.txt holds no dynamometer data: the first data row \"0, 0, 0, 0\" that "
                  "starts the table of a Roehrig export is not in it."},
        // A header line holding the characters moves the start of the table there.
        BadExport{"header\nlimits 0, 0, 0, 0 (in/s)\n0, 0, 0, 0\n-1, 2, 3, -4\n",
                  "run.txt: the data table that starts with \"0, 0, 0, 0\" on line 2 is not a "
                  "table of numbers: line 2: '(in/s)' is not a number."},
        BadExport{"a\nb\n0, 0, 0, 0\n-1, 2, 3, -4\n\nEnd of test\n",
                  "run.txt: the data table that starts with \"0, 0, 0, 0\" on line 3 is not a "
                  "table of numbers: line 6: 'End' is not a number."},
        BadExport{"0, 0, 0, 0\n-1, 2, 3\n",
                  "run.txt: the data table that starts with \"0, 0, 0, 0\" on line 1 is not a "
                  "table of numbers: line 2 has 3 numbers, the row above has 4."}));

}  // namespace
}  // namespace kav
