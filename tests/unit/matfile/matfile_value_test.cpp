/*
 * Tests Value in memory, without any file. Values are built with the static makers such as matrix,
 * text, cell and structArray, then queried for shape, class and contents. Asking for a kind the
 * value does not hold, or for an element that is not there, must throw an Error that says what was
 * found or missing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "core/matfile/matfile.h"

namespace kav::mat {
namespace {

using ::testing::HasSubstr;

// A default Value is a usable empty matrix, not a separate null state, so numbers() works on it
// and gives an empty list.
TEST(MatValue, EmptyValueIsZeroByZeroDouble) {
    const Value v;
    EXPECT_EQ(v.valueClass(), ValueClass::Double);
    EXPECT_EQ(v.dims(), (std::vector<std::size_t>{0, 0}));
    EXPECT_TRUE(v.isEmpty());
    EXPECT_TRUE(v.numbers().empty());
}

TEST(MatValue, MatrixKeepsColumnMajorOrderAndShape) {
    const Value m = Value::matrix(2, 3, {1, 4, 2, 5, 3, 6});
    EXPECT_EQ(m.rows(), 2u);
    EXPECT_EQ(m.cols(), 3u);
    EXPECT_EQ(m.numel(), 6u);
    EXPECT_EQ(m.numbers(), (std::vector<double>{1, 4, 2, 5, 3, 6}));
    EXPECT_EQ(m.summary(), "2x3 double");
    // A vector needs a single row or a single column; 2x3 has neither, while the 1x2 and 3x1
    // values below pass.
    EXPECT_FALSE(m.isVector());
    EXPECT_TRUE(Value::row({1, 2}).isVector());
    EXPECT_TRUE(Value::matrix(3, 1, {1, 2, 3}).isVector());
    // A 2x2 matrix needs 4 numbers and gets 3.
    EXPECT_THROW(Value::matrix(2, 2, {1, 2, 3}), Error);
}

TEST(MatValue, LogicalHoldsZeroOrOne) {
    const Value b = Value::numeric(ValueClass::Logical, {1, 3}, {0, 2, -1});
    EXPECT_TRUE(b.isNumeric());
    // Any number other than zero becomes 1, negative ones included: {0, 2, -1} gives {0, 1, 1}.
    EXPECT_EQ(b.numbers(), (std::vector<double>{0, 1, 1}));
    EXPECT_THROW(Value::numeric(ValueClass::Cell, {1, 1}, {0}), Error);
}

TEST(MatValue, TextRowsAndLists) {
    const Value t = Value::text("1.15");
    EXPECT_EQ(t.dims(), (std::vector<std::size_t>{1, 4}));
    EXPECT_EQ(t.text(), "1.15");
    // An empty text is 0x0, not 1x0, yet text() still gives "" for it.
    EXPECT_EQ(Value::text("").dims(), (std::vector<std::size_t>{0, 0}));
    EXPECT_EQ(Value::text("").text(), "");

    const Value m = Value::charMatrix({"ab", "cde"});
    EXPECT_EQ(m.dims(), (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(m.textRows(), (std::vector<std::string>{"ab", "cde"}));
    // textList() takes a char matrix as well as a cell of texts, so callers need not tell the two
    // apart; text() insists on a single row.
    EXPECT_EQ(m.textList(), (std::vector<std::string>{"ab", "cde"}));
    EXPECT_THROW(m.text(), Error);

    const Value list = Value::cellRow({Value::text("S1"), Value::text("S2")});
    EXPECT_EQ(list.textList(), (std::vector<std::string>{"S1", "S2"}));
    try {
        // A cell may mix kinds, so the number is only refused once the cell is read as a list of
        // texts.
        Value::cellRow({Value::text("0"), Value::scalar(1)}).textList();
        FAIL() << "a number in a list of texts was accepted";
    } catch (const Error& e) {
        // Items are counted from 1 in the message, although cell() and field() take indices from
        // 0.
        EXPECT_THAT(e.what(), HasSubstr("Item 2"));
        EXPECT_THAT(e.what(), HasSubstr("1x1 double"));
    }
}

TEST(MatValue, TextsKeepEveryCharacter) {
    const Value t = Value::text("Stoßdämpfer 5 € 🏁");
    // 16 characters up to the last blank, plus two units for the flag, makes 18.
    EXPECT_EQ(t.numel(), 18u);  // one element per character, two for the flag beyond U+FFFF
    EXPECT_EQ(t.text(), "Stoßdämpfer 5 € 🏁");
    // A byte that is not UTF-8 is taken as the Latin-1 character it stands for.
    EXPECT_EQ(Value::text("D\xE4mpfer").text(), "Dämpfer");
}

TEST(MatValue, CellAndStructAccess) {
    // The outer list has one entry per record, the inner one a value per field in the order of the
    // names.
    const Value records =
        Value::structArray(1, 2, {"data"}, {{Value::row({1, 2})}, {Value::row({3, 4, 5})}});
    EXPECT_TRUE(records.hasField("data"));
    // Field names are case-sensitive.
    EXPECT_FALSE(records.hasField("Data"));
    EXPECT_EQ(records.field("data", 1).numbers(), (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(records.summary(), "1x2 struct");

    const Value c = Value::cell(1, 2, {records, Value::text("x")});
    EXPECT_EQ(c.cell(0), records);
    EXPECT_EQ(c.cell(1).text(), "x");
    // Index 2 is the first one past the end of a two-element cell.
    EXPECT_THROW(c.cell(2), Error);

    // record() makes a single struct, so field() is called without an index and calls can be
    // chained.
    const Value rec = Value::record({{"Speed_1", Value::record({{"Data", Value::scalar(0)}})}});
    EXPECT_EQ(rec.field("Speed_1").field("Data").numbers(), (std::vector<double>{0}));
    try {
        (void)rec.field("Speed_2");
        FAIL() << "a missing field was found";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("\"Speed_2\""));
    }
}

TEST(MatValue, WrongKindIsAnErrorThatSaysWhatWasFound) {
    const Value c = Value::cellRow({Value::scalar(1)});
    try {
        (void)c.numbers();
        FAIL() << "a cell array gave numbers";
    } catch (const Error& e) {
        // The message gives the shape and class in the form that summary() uses.
        EXPECT_THAT(e.what(), HasSubstr("1x1 cell"));
    }
    EXPECT_THROW((void)Value::scalar(3).text(), Error);
    EXPECT_THROW((void)Value::scalar(3).cells(), Error);
    EXPECT_THROW((void)Value::scalar(3).field("data"), Error);
}

}  // namespace
}  // namespace kav::mat
