/*
 * Pins down which texts count as a table of numbers and what is said about those that do not. Two
 * parameterised suites run parseTextTable over lists of texts: one compares shape and values, the
 * other the line number and the exact message. The later tests go through readTextTable and
 * readImportTable, which also take a name for the text; the import reader throws an Error that
 * puts this name in front of the parser's message.
 */
#include "core/formats/text_table.h"

#include <gtest/gtest.h>

#include "core/error.h"

namespace kav {
namespace {

struct AcceptedCase {
    const char* text;
    std::size_t rows;
    std::size_t cols;
    std::vector<double> values;  // row by row
};

class AcceptedTable : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedTable, ReadsEveryNumber) {
    const AcceptedCase& c = GetParam();
    const TableParse parsed = parseTextTable(c.text);
    // Stops the case here when the text is refused. The streamed message is evaluated only on
    // failure, so problem is not dereferenced after a good parse.
    ASSERT_TRUE(parsed.ok()) << parsed.problem->message;
    EXPECT_EQ(parsed.table.rows(), c.rows);
    EXPECT_EQ(parsed.table.cols(), c.cols);
    // Doubles are compared exactly: "2E-2" has to give the very double that the literal 0.02
    // gives.
    EXPECT_EQ(parsed.table.values(), c.values);
}

// A comma with blanks round it, a tab and a run of blanks each separate two numbers once: "4,\t5
// 6" is 4, 5, 6. A carriage return is part of the line end before a line feed and also as the last
// character of the text.
INSTANTIATE_TEST_SUITE_P(
    Notations, AcceptedTable,
    ::testing::Values(
        // The two-line import with commas and blanks.
        AcceptedCase{"0, 0, 0\n1.5, 120, -80\n", 2, 3, {0, 0, 0, 1.5, 120, -80}},
        AcceptedCase{"1.5,120,-80", 1, 3, {1.5, 120, -80}},
        AcceptedCase{"+1 -2 .5 5. -.25", 1, 5, {1, -2, 0.5, 5, -0.25}},
        AcceptedCase{"1e3\t2E-2\t-3.5e+1\t4E0", 1, 4, {1000, 0.02, -35, 4}},
        AcceptedCase{"1\t2 , 3\r\n4,\t5  6\r\n", 2, 3, {1, 2, 3, 4, 5, 6}},
        // Empty and blank-only lines anywhere are skipped.
        AcceptedCase{"\n  \t\n1 2\n\r\n\n3 4\n \n", 2, 2, {1, 2, 3, 4}},
        AcceptedCase{"  7  ", 1, 1, {7}}, AcceptedCase{"1 2\r", 1, 2, {1, 2}}));

struct RefusedCase {
    const char* text;
    std::size_t line;
    const char* message;
};

class RefusedTable : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTable, SaysWhereAndWhat) {
    const RefusedCase& c = GetParam();
    const TableParse parsed = parseTextTable(c.text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.problem->line, c.line);
    EXPECT_EQ(parsed.problem->message, c.message);
    // Good rows read before the bad one are not handed out: the first case has two of them and
    // still gives 0 rows.
    EXPECT_EQ(parsed.table.rows(), 0u);
}

// inf, nan and 0x10 are refused although strtod would take them. A long word is quoted up to its
// 24th character and then cut with dots, and unprintable bytes are shown as \x escapes.
INSTANTIATE_TEST_SUITE_P(
    NotATable, RefusedTable,
    ::testing::Values(
        RefusedCase{"0 0 0\n1 2 3\nVelocity 1 2\n", 3, "line 3: 'Velocity' is not a number"},
        RefusedCase{"Velocity, Force\n1, 2\n", 1, "line 1: 'Velocity' is not a number"},
        RefusedCase{"1 2 3\n4 5 6\n\n7 8 9\n1 2\n", 5,
                    "line 5 has 2 numbers, the rows above have 3"},
        RefusedCase{"1 2 3\n1 2 3 4\n", 2, "line 2 has 4 numbers, the row above has 3"},
        RefusedCase{"1 2x 3", 1, "line 1: '2x' is not a number"},
        RefusedCase{"1 inf 3", 1, "line 1: 'inf' is not a number"},
        RefusedCase{"nan 1 3", 1, "line 1: 'nan' is not a number"},
        RefusedCase{"0x10 1", 1, "line 1: '0x10' is not a number"},
        RefusedCase{"1 1e 3", 1, "line 1: '1e' is not a number"},
        RefusedCase{"1 . 3", 1, "line 1: '.' is not a number"},
        RefusedCase{"1 1e400 3", 1,
                    "line 1: '1e400' is beyond the range of numbers a double holds"},
        RefusedCase{"1,,2", 1,
                    "line 1: two commas with no number between them: a value is missing"},
        RefusedCase{"1, ,2", 1,
                    "line 1: two commas with no number between them: a value is missing"},
        RefusedCase{"1,2,\n", 1, "line 1: the row ends with a comma: a value is missing"},
        RefusedCase{"\n,1,2\n", 2, "line 2: a comma before the first number: a value is missing"},
        RefusedCase{"1 2\r3 4\n", 1,
                    "line 1: a carriage return that does not end the line (lines end with a "
                    "line feed or a carriage return and a line feed)"},
        RefusedCase{"1 \x01\xff", 1, "line 1: '\\x01\\xff' is not a number"},
        RefusedCase{"1 123456789012345678901234567890abc", 1,
                    "line 1: '123456789012345678901234...' is not a number"},
        RefusedCase{"", 1, "no numbers at all (the text is empty or blank)"},
        RefusedCase{" \n\t\r\n", 1, "no numbers at all (the text is empty or blank)"}));

TEST(TextTable, LinesCountFromTheGivenFirstLine) {
    const TableParse parsed = parseTextTable("1 2\nx\n", 40);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.problem->message, "line 41: 'x' is not a number");
}

TEST(TextTable, ColumnsFromTheFirstRowToTheLast) {
    const TextTable t = readTextTable("1 10 100\n2 20 200\n3 30 300\n", "t.txt");
    // Rows and columns count from 0, unlike the line numbers in messages.
    EXPECT_EQ(t.column(0), (Vector{1, 2, 3}));
    EXPECT_EQ(t.column(2), (Vector{100, 200, 300}));
    EXPECT_EQ(t.at(1, 1), 20.0);
}

TEST(ImportTable, NamesTheFileAndTheProblem) {
    try {
        readImportTable("1 2 3\nEnd\n", "/data/run.txt");
        FAIL() << "accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "/data/run.txt is not a table of numbers: line 2: 'End' is not a number.");
    }
}

TEST(ImportTable, NeedsThreeColumnsAndKeepsMore) {
    try {
        // The text parses as a sound 2x2 table, so this refusal concerns the column count alone.
        readImportTable("0, 0\n1.5, 120\n", "two.txt");
        FAIL() << "accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "two.txt has 2 columns of numbers; at least 3 are needed: velocity, "
                     "compression force, rebound force.");
    }
    // Three columns are a minimum: the fourth is kept, not cut off.
    EXPECT_EQ(readImportTable("1 2 3 4\n", "four.txt").cols(), 4u);
}

}  // namespace
}  // namespace kav
