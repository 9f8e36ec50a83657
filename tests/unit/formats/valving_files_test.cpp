/*
 * Checks how record arrays and {valve, spring} cell tables become RecordVectors and ValvingTable,
 * and what is said when the data or an index is wrong. The helpers records and table build values
 * that carry their own position, so a single comparison shows whether the right record was
 * fetched. Values go straight to the converters in most tests, and through a written MAT file to
 * loadValvingMatrix and loadBleedData in the last two. Valves, springs and records all count from
 * 1.
 */
#include "core/formats/valving_files.h"
#include "core/synthesis/valving_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/matfile/matfile.h"
#include "error_of.h"
#include "temp_folder.h"

namespace kav {
namespace {

using mat::Value;
using ::testing::HasSubstr;

// The macro must be defined by the build; it names the folder of MAT files that were not written
// by mat::write.
const std::filesystem::path otherWriters = KAV_OTHER_WRITERS_DIR;

using testing::errorOf;

// A record array of `count` records, record k holding {k, tag} (as a row, or as a column).
Value records(std::size_t count, double tag, bool asColumn = false) {
    std::vector<std::vector<Value>> elements;
    for (std::size_t k = 1; k <= count; ++k) {
        const std::vector<double> data{static_cast<double>(k), tag};
        // asColumn turns both the array and the vector inside each record, so the two forms differ
        // at both levels: 1xN records of 1x2 data, or Nx1 records of 2x1 data.
        elements.push_back({asColumn ? Value::matrix(2, 1, data) : Value::row(data)});
    }
    return asColumn ? Value::structArray(count, 1, {"data"}, std::move(elements))
                    : Value::structArray(1, count, {"data"}, std::move(elements));
}

// A cell table {valve, spring}; the records of cell {v, s} carry the tag 10 v + s.
Value table(std::size_t valves, std::size_t springs, std::size_t highSpeed) {
    std::vector<Value> cells;
    // The cells are listed column by column, so the valve runs fastest. With 5 valves, cell {3,2}
    // is element (2 - 1) * 5 + 3 = 8 of the list; with the loops swapped, the tags would land in
    // the wrong cells.
    for (std::size_t s = 1; s <= springs; ++s) {
        for (std::size_t v = 1; v <= valves; ++v) {
            // Cell {3,2} gets the tag 10 * 3 + 2 = 32. Tags stay distinct as long as there are
            // fewer than 10 springs.
            cells.push_back(records(highSpeed, 10.0 * v + s));
        }
    }
    return Value::cell(valves, springs, std::move(cells));
}

TEST(RecordVectors, RowAndColumnArraysOfRowAndColumnVectors) {
    for (bool columnRecords : {false, true}) {
        const RecordVectors r = recordVectorsFromMat(records(55, 7, columnRecords), "bleedvel");
        EXPECT_EQ(r.size(), 55u);
        EXPECT_EQ(r.data(1), (Vector{1, 7}));
        EXPECT_EQ(r.data(31), (Vector{31, 7}));
        EXPECT_EQ(r.data(55), (Vector{55, 7}));
    }
    const Value column = Value::structArray(
        2, 1, {"data"}, {{Value::matrix(3, 1, {0, 0.1, 0.2})}, {Value::row({})}});
    const RecordVectors r = recordVectorsFromMat(column, "bleedforce");
    EXPECT_EQ(r.data(1), (Vector{0, 0.1, 0.2}));
    // An empty data field is accepted and gives an empty vector; it is not an error.
    EXPECT_TRUE(r.data(2).empty());
}

TEST(RecordVectors, OutOfRangePositionsSayWhatIsThere) {
    const RecordVectors bleed = recordVectorsFromMat(records(55, 0), "bleedvel");
    // The three arrays in this test differ only in length and name, so the wording comes from the
    // name: bleedvel speaks of low-speed positions, rebforce{3,2} of rebound high-speed positions,
    // and x, which fits neither, of plain records.
    EXPECT_EQ(errorOf([&] { (void)bleed.data(56); }),
              "The bleed data hold no low-speed position index 56 (bleedvel has records 1 to 55).");
    // 0 lies just below the range, because positions count from 1.
    EXPECT_THAT(errorOf([&] { (void)bleed.data(0); }), HasSubstr("position index 0 "));

    const RecordVectors cell = recordVectorsFromMat(records(46, 0), "rebforce{3,2}");
    EXPECT_EQ(errorOf([&] { (void)cell.data(47); }),
              "The valving matrix holds no rebound high-speed position index 47 "
              "(rebforce{3,2} has records 1 to 46).");

    // With no records there is no range "1 to N" to quote, so the message has its own ending.
    const RecordVectors none = recordVectorsFromMat(Value::structArray(0, 0, {"data"}, {}), "x");
    EXPECT_EQ(errorOf([&] { (void)none.data(1); }), "x holds no record 1 (x has no records).");
}

TEST(RecordVectors, MalformedVariablesAreNamed) {
    struct Case {
        Value value;
        const char* what;
        const char* expected;
    };
    // The cases go from the outside inwards: not a struct, a struct without the field (Data is not
    // data, so case matters), a two-dimensional array, one record that holds text, and one that
    // holds a matrix. In the last two the message adds the record's index, as in
    // rebvel{1,1}(3).data.
    const std::vector<Case> cases{
        {Value::row({1, 2}), "bleedvel",
         "The bleed velocities bleedvel should be a record array with the field data, but it is "
         "a 1x2 double."},
        {Value::structArray(1, 1, {"Data"}, {{Value::row({1})}}), "compforce{2,1}",
         "The compression forces compforce{2,1} should be a record array with the field data, "
         "but it is a 1x1 struct without that field."},
        {Value::structArray(2, 2, {"data"}, std::vector<std::vector<Value>>(4, {Value()})),
         "bleedforce",
         "The bleed forces bleedforce should be a 1xN or Nx1 record array, but it is "
         "a 2x2 struct."},
        {Value::structArray(1, 3, {"data"},
                            {{Value::row({1})}, {Value::row({2})}, {Value::text("3")}}),
         "rebvel{1,1}",
         "The rebound velocities rebvel{1,1}(3).data should be a vector of numbers, but it is a "
         "1x1 char."},
        {Value::structArray(1, 1, {"data"}, {{Value::matrix(2, 2, {1, 2, 3, 4})}}), "bleedvel",
         "The bleed velocities bleedvel(1).data should be a vector of numbers, but it is a 2x2 "
         "double."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { (void)recordVectorsFromMat(c.value, c.what); }), c.expected);
    }
}

TEST(ValvingTable, CellsAreIndexedValveFirstInFileOrder) {
    // Written by another program: kinds_cell{i,j} is a 1x4 record array, data = [0 i j k]/2.
    const mat::File f = mat::File::read(otherWriters / "value_kinds.mat");
    const ValvingTable t = valvingTableFromMat(f.get("kinds_cell"), "compvel");
    EXPECT_EQ(t.valves(), 2u);
    EXPECT_EQ(t.springs(), 3u);
    for (int i = 1; i <= 2; ++i) {
        for (int j = 1; j <= 3; ++j) {
            for (int k = 1; k <= 4; ++k) {
                // Cell {2,3}, record 4, must give 0, 1, 1.5, 2. Halves are exact in binary, so
                // comparing for equality is sound, and since i, j and k each have a place of their
                // own, swapped indices would show.
                EXPECT_EQ(t.data(i, j, k), (Vector{0, 0.5 * i, 0.5 * j, 0.5 * k}))
                    << "{" << i << "," << j << "}(" << k << ")";
            }
        }
    }
}

TEST(ValvingTable, OutOfRangeValveSpringAndPosition) {
    const ValvingTable comp = valvingTableFromMat(table(5, 3, 46), "compvel");
    // Record 11 of the cell with tag 32. Had valve and spring been swapped, the tag would read 23.
    EXPECT_EQ(comp.data(3, 2, 11), (Vector{11, 32}));
    EXPECT_EQ(comp.data(5, 3, 46), (Vector{46, 53}));
    // Valve and spring are each checked against their own range, 1 to 5 and 1 to 3, before any
    // record is looked up.
    EXPECT_EQ(errorOf([&] { (void)comp.cell(7, 2); }),
              "The valving matrix holds no compression valve 7: compvel has valves 1 to 5.");
    EXPECT_EQ(errorOf([&] { (void)comp.cell(3, 0); }),
              "The valving matrix holds no compression spring 0: compvel has springs 1 to 3.");
    EXPECT_EQ(errorOf([&] { (void)comp.data(3, 2, 47); }),
              "The valving matrix holds no compression high-speed position index 47 "
              "(compvel{3,2} has records 1 to 46).");

    // The same numbers under another name: rebforce turns "compression" into "rebound" in the
    // message.
    const ValvingTable reb = valvingTableFromMat(table(5, 3, 46), "rebforce");
    EXPECT_EQ(errorOf([&] { (void)reb.cell(1, 4); }),
              "The valving matrix holds no rebound spring 4: rebforce has springs 1 to 3.");
}

// A program computing one curve keeps the records of its positions: they hold the same
// numbers, positions outside are named as before, and a record let go is named as such.
TEST(ValvingTable, KeepingOnlyTheRecordsOfOneCurve) {
    ValvingTable comp = valvingTableFromMat(table(5, 3, 46), "compvel");
    comp.keepOnly(3, 2, 11);
    comp.keepOnly(9, 2, 11);  // a valve outside: passed over, named when asked for
    EXPECT_EQ(comp.data(3, 2, 11), (Vector{11, 32}));
    EXPECT_EQ(comp.data(5, 3, 46), (Vector{46, 53}));  // other cells keep theirs
    EXPECT_EQ(errorOf([&] { (void)comp.data(3, 2, 12); }),
              "compvel{3,2} record 12 was let go after reading: only the records of one curve "
              "were kept.");
    // The cell still knows that it had 46 records. That is how record 12, which was dropped, and
    // 47, which never existed, get different messages.
    EXPECT_EQ(errorOf([&] { (void)comp.data(3, 2, 47); }),
              "The valving matrix holds no compression high-speed position index 47 "
              "(compvel{3,2} has records 1 to 46).");
    EXPECT_EQ(errorOf([&] { (void)comp.cell(9, 2); }),
              "The valving matrix holds no compression valve 9: compvel has valves 1 to 5.");

    RecordVectors bleed = recordVectorsFromMat(records(55, 1), "bleedvel");
    // referenceRecord is 31, so data(31) below reads the record kept through it. 99 lies beyond
    // the 55 records and is passed over, and size() goes on reporting 55.
    bleed.keepOnly({BleedData::referenceRecord, 12, 31, 99});
    EXPECT_EQ(bleed.size(), 55u);
    EXPECT_EQ(bleed.data(31), (Vector{31, 1}));
    EXPECT_EQ(bleed.data(12), (Vector{12, 1}));
    EXPECT_THAT(errorOf([&] { (void)bleed.data(40); }), HasSubstr("bleedvel record 40 was let go"));
    // A second call must neither bring back record 40, which is already gone, nor drop 12 from the
    // first choice.
    bleed.keepOnly({40});  // once narrowed, kept as it is
    EXPECT_EQ(bleed.data(12), (Vector{12, 1}));

    RecordVectors none = recordVectorsFromMat(records(3, 0), "x");
    // None of the three records is numbered 7, so nothing is kept. The array still counts as
    // narrowed, and record 1 is reported as let go, not as out of range.
    none.keepOnly({7});
    EXPECT_THAT(errorOf([&] { (void)none.data(1); }), HasSubstr("x record 1 was let go"));
}

TEST(ValvingTable, MalformedTableNamesTheCell) {
    EXPECT_EQ(errorOf([&] { (void)valvingTableFromMat(records(3, 0), "rebvel"); }),
              "The rebound velocities rebvel should be a cell table {valve, spring}, but it is a "
              "1x3 struct.");
    // The first cell is sound and the second is a plain number, so the message has to carry the
    // index {1,2} of the bad cell and not just the variable's name.
    const Value broken = Value::cell(1, 2, {records(2, 0), Value::scalar(4)});
    EXPECT_THAT(errorOf([&] { (void)valvingTableFromMat(broken, "compforce"); }),
                HasSubstr("compforce{1,2} should be a record array"));
}

TEST(DataFiles, LoadTheMatrixAndBleedFiles) {
    const testing::TempFolder folder;
    const auto matrixFile = folder / ValvingMatrix::fileName;
    // Compression and rebound tables differ in all three sizes, so a loader that mixed them up
    // would fail the checks on valves, springs or the last record.
    mat::write(matrixFile, {{"compvel", table(5, 3, 46)},
                            {"compforce", table(5, 3, 46)},
                            {"rebvel", table(4, 2, 40)},
                            {"rebforce", table(4, 2, 40)}});
    const ValvingMatrix m = loadValvingMatrix(matrixFile);
    EXPECT_EQ(m.compforce.valves(), 5u);
    EXPECT_EQ(m.rebvel.springs(), 2u);
    // The very last record: position 40 of cell {4,2}, whose tag is 10 * 4 + 2 = 42.
    EXPECT_EQ(m.rebforce.data(4, 2, 40), (Vector{40, 42}));

    const auto bleedFile = folder / BleedData::fileName;
    // The forces stand first in the file and carry the tag 2, the velocities the tag 1, so each
    // variable has to be found by its name and not by its place.
    mat::write(bleedFile, {{"bleedforce", records(55, 2)}, {"bleedvel", records(55, 1)}});
    const BleedData b = loadBleedData(bleedFile);
    EXPECT_EQ(b.bleedvel.data(BleedData::referenceRecord), (Vector{31, 1}));
    EXPECT_EQ(b.bleedforce.data(55), (Vector{55, 2}));
}

TEST(DataFiles, ErrorsNameTheFileAndVariable) {
    const testing::TempFolder folder;
    const auto matrixFile = folder / ValvingMatrix::fileName;
    // rebforce is left out. The message has to name both the variable and the file it was sought
    // in.
    mat::write(
        matrixFile,
        {{"compvel", table(2, 2, 3)}, {"compforce", table(2, 2, 3)}, {"rebvel", table(2, 2, 3)}});
    std::string message = errorOf([&] { (void)loadValvingMatrix(matrixFile); });
    EXPECT_THAT(message, HasSubstr("\"rebforce\""));
    EXPECT_THAT(message, HasSubstr(matrixFile.string()));

    const auto bleedFile = folder / BleedData::fileName;
    // Here the variable exists but has the wrong form: the converter's own message must survive,
    // with the path of the file added to it.
    mat::write(bleedFile, {{"bleedvel", records(55, 1)}, {"bleedforce", Value::row({1, 2})}});
    message = errorOf([&] { (void)loadBleedData(bleedFile); });
    EXPECT_THAT(message, HasSubstr(bleedFile.string()));
    EXPECT_THAT(message, HasSubstr("The bleed forces bleedforce should be a record array"));

    // This file was never written, so the reason expected below is the operating system's own
    // text.
    message = errorOf([&] { (void)loadBleedData(folder / "none.mat"); });
    EXPECT_THAT(message, HasSubstr("none.mat"));
    EXPECT_THAT(message, HasSubstr("No such file or directory"));
}

}  // namespace
}  // namespace kav
