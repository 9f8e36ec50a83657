/*
 * Tests reading and writing MAT-files on disk. The reading tests open fixtures under otherWriters
 * and compare the Values found with fixed expectations. The error tests use broken fixtures, or
 * copies with altered bytes, and look for the file's name and the reason in the message that
 * errorOf hands back. The writing tests pass Values through write() and read the result with
 * File::read, so a failure there can come from either side. Whatever a test writes goes into its
 * own TempFolder; the fixture folder is only read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/matfile/matfile.h"
#include "core/matfile/matfile_access.h"
#include "error_of.h"
#include "temp_folder.h"

namespace kav::mat {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Variables = std::vector<std::pair<std::string, Value>>;

// The path comes from a macro that the build has to define. Tests that need a changed fixture load
// it with bytesOf, edit the copy in memory and save it in a TempFolder.
const fs::path otherWriters = KAV_OTHER_WRITERS_DIR;

// A file that cannot be opened gives an empty vector, not an error, so callers that index into the
// result depend on the fixture being there.
std::vector<char> bytesOf(const fs::path& path) {
    // Binary mode and the unformatted istreambuf_iterator keep line ends, blanks and zero bytes as
    // they are; formatted reading with >> would skip whitespace bytes.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces a file that already exists, which the damage loop relies on when it reuses one name.
// The stream is flushed and closed on return, so the file can be read straight afterwards.
void writeBytes(const fs::path& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The message of the kav::Error that `action` throws ("" when it throws none).
using testing::errorOf;

// A MAT-file holding one variable "s": the 1x1 sparse matrix [1], after the 128-byte header of
// another writer's file. `valueBytesHigh` is the top byte of the size its value element
// claims (0: the true 8 bytes).
void writeSparseFile(const fs::path& path, unsigned char valueBytesHigh = 0) {
    // h lands in the last byte of the little-endian size of the value element. The outer size 0x58
    // is 88: the six rows of 16 bytes less the 8-byte tag itself. It has to be changed along with
    // any row added or removed.
    const unsigned char h = valueBytesHigh;
    // clang-format off
    const std::vector<unsigned char> sparse = {
        0x0e, 0, 0, 0, 0x58, 0, 0, 0, 6, 0, 0, 0, 8,   0, 0,    0,     // miMATRIX, array flags
        5,    0, 0, 0, 1,    0, 0, 0, 5, 0, 0, 0, 8,   0, 0,    0,     // class sparse, nzmax 1
        1,    0, 0, 0, 1,    0, 0, 0, 1, 0, 1, 0, 's', 0, 0,    0,     // dims 1x1, name "s"
        5,    0, 0, 0, 4,    0, 0, 0, 0, 0, 0, 0, 0,   0, 0,    0,     // ir = [0]
        5,    0, 0, 0, 8,    0, 0, 0, 0, 0, 0, 0, 1,   0, 0,    0,     // jc = [0 1]
        9,    0, 0, 0, 8,    0, 0, h, 0, 0, 0, 0, 0,   0, 0xf0, 0x3f}; // pr = [1]
    // clang-format on
    std::vector<char> bytes = bytesOf(otherWriters / "setup_v6.mat");
    // Cuts the borrowed file down to its header, so that the sparse matrix below becomes the first
    // and only variable.
    bytes.resize(128);
    bytes.insert(bytes.end(), sparse.begin(), sparse.end());
    writeBytes(path, bytes);
}

// --- Files written by other programs ---------------------------------------------------

TEST(MatFileRead, ValueKindsFromOctave) {
    const File f = File::read(otherWriters / "value_kinds.mat");
    // The comparison is of ordered lists: names() must give these names in this order, with none
    // missing or added.
    EXPECT_EQ(f.names(),
              (std::vector<std::string>{"kinds_cell", "kinds_charmatrix", "kinds_cellstr",
                                        "kinds_int", "kinds_matrix", "kinds_struct"}));

    // kinds_cell{i,j} is a 1x4 struct array, data = [0 i j k] * 0.5.
    const Value& table = f.get("kinds_cell");
    ASSERT_TRUE(table.isCell());
    EXPECT_EQ(table.dims(), (std::vector<std::size_t>{2, 3}));
    for (std::size_t j = 1; j <= 3; ++j) {
        for (std::size_t i = 1; i <= 2; ++i) {
            // Turns the 1-based i and j into a 0-based index that runs down the columns of the 2x3
            // cell: {1,1} is 0, {2,1} is 1, {1,2} is 2 and {2,3} is 5.
            const Value& records = table.cell((i - 1) + 2 * (j - 1));  // column-major
            ASSERT_TRUE(records.isStruct());
            EXPECT_EQ(records.dims(), (std::vector<std::size_t>{1, 4}));
            for (std::size_t k = 1; k <= 4; ++k) {
                // For i = 2, j = 3, k = 4 this is {0, 1, 1.5, 2}. Multiples of 0.5 are exact in a
                // double, so plain equality is enough.
                const std::vector<double> expected{0, 0.5 * i, 0.5 * j, 0.5 * k};
                EXPECT_EQ(records.field("data", k - 1).numbers(), expected)
                    << "cell {" << i << "," << j << "} record " << k;
            }
        }
    }

    const Value& chars = f.get("kinds_charmatrix");
    EXPECT_EQ(chars.dims(), (std::vector<std::size_t>{2, 3}));
    // A char matrix has rows of equal width, here 3, so "ab" is stored padded; textRows() gives it
    // back without the padding.
    EXPECT_EQ(chars.textRows(), (std::vector<std::string>{"ab", "cde"}));

    EXPECT_EQ(f.get("kinds_cellstr").textList(), (std::vector<std::string>{"0", "1", "2", "10"}));

    const Value& ints = f.get("kinds_int");
    // numbers() gives doubles for every numeric class, so the stored class has to be checked
    // separately.
    EXPECT_EQ(ints.valueClass(), ValueClass::Int32);
    EXPECT_EQ(ints.numbers(), (std::vector<double>{3, -7}));

    const Value& m = f.get("kinds_matrix");
    EXPECT_EQ(m.dims(), (std::vector<std::size_t>{2, 3}));
    // Column by column: the matrix is [1 2 3; 4 5 6].
    EXPECT_EQ(m.numbers(), (std::vector<double>{1, 4, 2, 5, 3, 6}));

    const Value& s = f.get("kinds_struct");
    // The two records hold vectors of different length, 2 and 3, which shows that each record of a
    // struct array keeps its own value for a field.
    EXPECT_EQ(s.dims(), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(s.field("data", 0).numbers(), (std::vector<double>{1, 2}));
    EXPECT_EQ(s.field("data", 1).numbers(), (std::vector<double>{3, 4, 5}));
}

// The expected contents of one set-up file. The instances below fill it by position, so a field
// added or moved here shifts the meaning of the initialisers after it. The pointers refer to
// string literals, which live as long as the program.
struct SetupFixture {
    const char* file;
    double cvalve, cspring, cbleed, chigh, rvalve, rspring, rbleed, rhigh;
    const char *mr, *internal, *external, *piston;
};

class MatFileSetups : public ::testing::TestWithParam<SetupFixture> {};

TEST_P(MatFileSetups, ReadsTheTwelveSetupVariables) {
    const SetupFixture& s = GetParam();
    const File f = File::read(otherWriters / s.file);
    // Pairs each variable name with its expected number; with the four texts further down this
    // makes the twelve variables.
    const std::vector<std::pair<const char*, double>> numbers{
        {"cvalvevalue", s.cvalve}, {"cspringvalue", s.cspring}, {"cbleedvalue", s.cbleed},
        {"chighvalue", s.chigh},   {"rvalvevalue", s.rvalve},   {"rspringvalue", s.rspring},
        {"rbleedvalue", s.rbleed}, {"rhighvalue", s.rhigh}};
    for (const auto& [name, value] : numbers) {
        const Value& v = f.get(name);
        EXPECT_EQ(v.valueClass(), ValueClass::Double) << name;
        // Comparing whole vectors also checks the count: a variable with two elements fails even
        // if its first one is right.
        EXPECT_EQ(v.numbers(), std::vector<double>{value}) << name;
    }
    // These are texts even where they look like numbers: "1.15" has to come back as characters,
    // not as a double.
    EXPECT_EQ(f.get("mrstr").text(), s.mr);
    EXPECT_EQ(f.get("internalstr").text(), s.internal);
    EXPECT_EQ(f.get("externalstr").text(), s.external);
    EXPECT_EQ(f.get("pistonstr").text(), s.piston);
}

// The first two instances expect the same values from two different files, so the way a file is
// stored must not show in what is read.
INSTANTIATE_TEST_SUITE_P(OtherWriters, MatFileSetups,
                         ::testing::Values(SetupFixture{"setup_v6.mat", 2, 1, 12, 20, 4, 3, 40, 5,
                                                        "1.15", "0", "14", "46"},
                                           SetupFixture{"setup_v7_compressed.mat", 2, 1, 12, 20, 4,
                                                        3, 40, 5, "1.15", "0", "14", "46"},
                                           SetupFixture{"setup_scipy_compressed.mat", 3, 2, 31, 11,
                                                        3, 2, 31, 11, "1", "12", "12", "36"}));

TEST(MatFileRead, NestedShockData) {
    const File f = File::read(otherWriters / "setup_with_shockdata.mat");
    // Structs nest here: ShockData holds Speed_1, which holds Velocity and Force, each with its
    // own Data field.
    const Value& speed = f.get("ShockData").field("Speed_1");
    EXPECT_EQ(speed.field("Velocity").field("Data").numbers(),
              (std::vector<double>{-0.2, -0.1, 0, 0.1, 0.2, 0.1, 0, -0.1}));
    EXPECT_EQ(speed.field("Force").field("Data").numbers(),
              (std::vector<double>{-900, -500, 12, 480, 950, 470, 10, -520}));
}

// The reader does not judge types. A text where a number belongs, or two numbers where one
// belongs, is read without error, so code that uses the values has to check them itself.
TEST(MatFileRead, WrongTypesAreReadAsTheyAre) {
    const File f = File::read(otherWriters / "setup_wrong_types.mat");
    EXPECT_EQ(f.get("cvalvevalue").text(), "three");
    EXPECT_EQ(f.get("chighvalue").numbers(), (std::vector<double>{11, 12}));
    EXPECT_EQ(f.get("mrstr").numbers(), (std::vector<double>{1}));
}

// --- Errors ----------------------------------------------------------------------------

TEST(MatFileErrors, MissingVariableNamesVariableAndFile) {
    const File f = File::read(otherWriters / "setup_missing_piston.mat");
    // has() answers without throwing; get() on the same name throws. The second check, on a
    // variable that is present, shows that has() does not simply answer false.
    EXPECT_FALSE(f.has("pistonstr"));
    EXPECT_TRUE(f.has("externalstr"));
    const std::string message = errorOf([&] { (void)f.get("pistonstr"); });
    // The quotation marks are part of what is searched for, so the message must set the name in
    // quotes.
    EXPECT_THAT(message, HasSubstr("\"pistonstr\""));
    EXPECT_THAT(message, HasSubstr("setup_missing_piston.mat"));
}

TEST(MatFileErrors, BadFilesAreNamedWithTheReason) {
    struct Case {
        fs::path file;
        const char* reason;
    };
    const std::vector<Case> cases{
        {otherWriters / "setup_truncated.mat", "cut short"},
        {otherWriters / "not_a_matfile.mat", "not a MAT-file"},
        {otherWriters / "no_such_file.mat", "No such file or directory"},
        // The system's reason, also for the superuser whom file permissions do not bind.
        {otherWriters / "setup_v6.mat" / "inner.mat", "Not a directory"},
        {otherWriters, "folder"},
    };
    for (const Case& c : cases) {
        const std::string message = errorOf([&] { (void)File::read(c.file); });
        // The full path is expected, not just the file name, and for a folder as well as for a
        // file.
        EXPECT_THAT(message, HasSubstr(c.file.string()));
        EXPECT_THAT(message, HasSubstr(c.reason));
    }
}

TEST(MatFileErrors, HdfFormatIsRefusedByName) {
    const testing::TempFolder folder;
    // The body stays that of a readable file. Only the two version bytes change, so the refusal
    // has to come from the header.
    std::vector<char> bytes = bytesOf(otherWriters / "setup_v6.mat");
    bytes[124] = 0x00;  // version 0x0200: the HDF5-based format 7.3
    // The low byte comes first: 0x00 followed by 0x02 reads as 0x0200.
    bytes[125] = 0x02;
    writeBytes(folder / "v73.mat", bytes);
    EXPECT_THAT(errorOf([&] { (void)File::read(folder / "v73.mat"); }), HasSubstr("7.3"));
}

// A damaged file ends in a kav::Error or reads: it never aborts, crashes or allocates what a
// damaged size claims. Every byte after the header is set in turn to values
// that break sizes, types and dimensions.
TEST(MatFileErrors, DamagedBytesNeverCrash) {
    const testing::TempFolder folder;
    for (const char* source : {"setup_with_shockdata.mat", "value_kinds.mat"}) {
        const std::vector<char> original = bytesOf(otherWriters / source);
        int errors = 0;
        // Starts right after the 128-byte header. As 3 and 8 share no factor, the offsets 128,
        // 131, 134, 137 and so on fall in turn on each position within an 8-byte group, and so on
        // low and high bytes of sizes alike.
        for (std::size_t at = 128; at < original.size(); at += 3) {
            for (char damage : {'\x00', '\x7f', '\xff'}) {
                // A fresh copy for each case keeps the damage to one byte; changes would otherwise
                // pile up from case to case.
                std::vector<char> bytes = original;
                bytes[at] = damage;
                writeBytes(folder / "damaged.mat", bytes);
                // Both outcomes pass, because a damaged byte may equal the original or sit in
                // plain data. An exception of another type, such as std::bad_alloc, is not caught
                // here and fails the test.
                try {
                    for (const std::string& name : File::read(folder / "damaged.mat").names()) {
                        EXPECT_FALSE(name.empty());
                    }
                } catch (const Error& e) {
                    EXPECT_THAT(e.what(), HasSubstr("damaged.mat"));
                    ++errors;
                }
            }
        }
        // Guards against a loop that proves nothing: if no damage were ever noticed, the checks in
        // the catch block would never have run.
        EXPECT_GT(errors, 0) << source;
    }
}

// Found by fuzzing the set-up reader: a sparse matrix whose value element claims 3.6 GB made
// the reader allocate that much before reading. The claim is refused before anything is
// allocated for it.
TEST(MatFileErrors, SparseElementSizesAreCheckedBeforeReading) {
    const testing::TempFolder folder;
    writeSparseFile(folder / "sparse.mat", 0xd8);  // the value claims 3.6 GB
    const std::string message = errorOf([&] { (void)File::read(folder / "sparse.mat"); });
    // Variables are counted from 1 in the message, and the name is known by then because it stands
    // before the value element.
    EXPECT_THAT(message, HasSubstr("sparse.mat\" is damaged: variable 1 (\"s\")"));
    // The size bytes are 08 00 00 d8, low byte first: 0xd8000008 = 3623878664. The whole file has
    // 128 + 96 = 224 bytes.
    EXPECT_THAT(message, HasSubstr("claims 3623878664 bytes"));
}

TEST(MatFileErrors, DamagedCompressedFileNamesTheFile) {
    const testing::TempFolder folder;
    std::vector<char> bytes = bytesOf(otherWriters / "setup_v7_compressed.mat");
    // Offset 150 lies past the 128-byte header and the first element's 8-byte tag, so the damage
    // begins inside compressed data. XOR with a non-zero mask changes each byte it touches,
    // whereas a fixed value could match what was there.
    for (std::size_t at = 150; at < bytes.size(); at += 40) {
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    }
    writeBytes(folder / "scrambled.mat", bytes);
    ::testing::internal::CaptureStderr();
    // errorOf catches the Error, so the call below that ends the capture is still reached.
    const std::string message = errorOf([&] { (void)File::read(folder / "scrambled.mat"); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // nothing printed by a library
    EXPECT_THAT(message, HasSubstr("scrambled.mat"));
    EXPECT_THAT(message, HasSubstr("damaged"));
}

// --- Writing ---------------------------------------------------------------------------

// One variable of every kind a Value can hold.
Variables everyKind() {
    // The order counts, since the read-back test compares the list of names as well. The integer
    // rows sit at or near the ends of their ranges. For the 64-bit classes the value is 2^53 =
    // 9007199254740992: numbers are handed over as doubles, which cannot tell all neighbouring
    // integers apart beyond it. The empty text, cell and struct array are there because a shape of
    // 0x0 has to survive too. Names must be unique and valid, or write() refuses the whole set.
    return {
        {"scalar", Value::scalar(-2.5)},
        {"matrix", Value::matrix(2, 3, {1, 4, 2, 5, 3, 6})},
        {"column", Value::matrix(3, 1, {0.1, 0.2, 0.3})},
        {"empty", Value()},
        {"cube", Value::numeric(ValueClass::Double, {2, 2, 2}, {1, 2, 3, 4, 5, 6, 7, 8})},
        {"single", Value::numeric(ValueClass::Single, {1, 2}, {0.5, -4})},
        {"int8", Value::numeric(ValueClass::Int8, {1, 2}, {-128, 127})},
        {"uint8", Value::numeric(ValueClass::UInt8, {1, 2}, {0, 255})},
        {"int16", Value::numeric(ValueClass::Int16, {1, 2}, {-32768, 32767})},
        {"uint16", Value::numeric(ValueClass::UInt16, {1, 1}, {65535})},
        {"int32", Value::numeric(ValueClass::Int32, {1, 2}, {3, -7})},
        {"uint32", Value::numeric(ValueClass::UInt32, {1, 1}, {4000000000.0})},
        {"int64", Value::numeric(ValueClass::Int64, {1, 1}, {-9007199254740992.0})},
        {"uint64", Value::numeric(ValueClass::UInt64, {1, 1}, {9007199254740992.0})},
        {"logical", Value::numeric(ValueClass::Logical, {2, 1}, {1, 0})},
        {"text", Value::text("1.15")},
        {"latin", Value::text("Dämpfer")},
        {"unicode", Value::text("36 Ω ± 0.5 🏁")},  // beyond Latin-1 and beyond U+FFFF
        {"notext", Value::text("")},
        {"chars", Value::charMatrix({"ab", "cde"})},
        {"list", Value::cellRow({Value::text("S1"), Value::text("S2"), Value::text("S3")})},
        {"table", Value::cell(2, 1, {Value::cellRow({Value::scalar(1)}), Value()})},
        {"nocells", Value::cell(0, 0, {})},
        {"records", Value::structArray(1, 2, {"data", "note"},
                                       {{Value::row({0, 0.1}), Value::text("a")},
                                        {Value::row({0, 0.2, 0.3}), Value()}})},
        {"norecords", Value::structArray(0, 0, {"data"}, {})},
        {"ShockData",
         Value::record(
             {{"Speed_1",
               Value::record({{"Velocity", Value::record({{"Data", Value::scalar(0)}})},
                              {"Force", Value::record({{"Data", Value::scalar(0)}})}})}})},
    };
}

// The parameter is the compression passed to write(), so each TEST_P of this suite runs once plain
// and once with zlib.
class MatFileWrite : public ::testing::TestWithParam<Compression> {};

TEST_P(MatFileWrite, EveryKindReadsBackUnchanged) {
    const testing::TempFolder folder;
    const Variables variables = everyKind();
    write(folder / "kinds.mat", variables, GetParam());
    const File f = File::read(folder / "kinds.mat");
    std::vector<std::string> names;
    for (const auto& [name, value] : variables) {
        names.push_back(name);
        // Compares against the Value that was written, not against a file from elsewhere; a
        // mistake shared by writer and reader would pass here.
        EXPECT_EQ(f.get(name), value) << name << " came back as " << f.get(name).summary();
    }
    EXPECT_EQ(f.names(), names);
    EXPECT_EQ(f.get("latin").text(), "Dämpfer");
    EXPECT_EQ(f.get("unicode").text(), "36 Ω ± 0.5 🏁");
    // The flag lies beyond U+FFFF and needs a surrogate pair: 11 units for the text before it,
    // blanks included, plus 2 makes 13.
    EXPECT_EQ(f.get("unicode").cols(), 13u);  // the flag takes two UTF-16 code units
    // No file with the added ending .partial may stay beside the target after a successful write.
    EXPECT_FALSE(fs::exists(folder / "kinds.mat.partial"));
}

TEST_P(MatFileWrite, SameVariablesGiveTheSameBytes) {
    const testing::TempFolder folder;
    write(folder / "a.mat", everyKind(), GetParam());
    write(folder / "b.mat", everyKind(), GetParam());
    // The files differ in name, so equal bytes also show that the path does not find its way into
    // the contents.
    EXPECT_EQ(bytesOf(folder / "a.mat"), bytesOf(folder / "b.mat"));
}

INSTANTIATE_TEST_SUITE_P(Compression, MatFileWrite,
                         ::testing::Values(Compression::None, Compression::Zlib),
                         [](const auto& param) {
                             // Becomes the suffix of the test names, which GoogleTest requires to
                             // be unique. A third Compression value would also be called "Zlib"
                             // here and needs its own name.
                             return param.param == Compression::None ? "Plain" : "Zlib";
                         });

TEST(MatFileWriteOptions, ZlibStoresCompressedElements) {
    const testing::TempFolder folder;
    // 5000 equal values give zlib long repeats, so the tenfold gain asked for below does not hang
    // on fine tuning.
    const Variables big{{"ramp", Value::row(std::vector<double>(5000, 1.0))}};
    write(folder / "plain.mat", big, Compression::None);
    write(folder / "packed.mat", big, Compression::Zlib);
    const std::vector<char> plain = bytesOf(folder / "plain.mat");
    const std::vector<char> packed = bytesOf(folder / "packed.mat");
    // Byte 128 is the first after the header: the low byte of the first element's type, which
    // tells a plain element from a compressed one.
    EXPECT_EQ(plain[128], 14);   // miMATRIX
    EXPECT_EQ(packed[128], 15);  // miCOMPRESSED
    EXPECT_LT(packed.size() * 10, plain.size());
    EXPECT_EQ(File::read(folder / "packed.mat").get("ramp"), big[0].second);
}

TEST(MatFileWriteOptions, IntegerClassesRoundAndClamp) {
    const testing::TempFolder folder;
    write(folder / "ints.mat",
          {{"i", Value::numeric(ValueClass::Int8, {1, 4}, {300, -300, 2.6, -2.4})}});
    // 300 and -300 lie outside -128 to 127 and stop at the nearer limit; 2.6 goes to 3, where
    // cutting off the fraction would give 2. No input lies halfway between two integers, so the
    // treatment of ties is left open here.
    EXPECT_EQ(File::read(folder / "ints.mat").get("i").numbers(),
              (std::vector<double>{127, -128, 3, -2}));
}

TEST(MatFileWriteErrors, NamesTheFileOrVariable) {
    const testing::TempFolder folder;
    // The parent folder does not exist, and write() is expected to report that, not to create it.
    const fs::path noFolder = folder / "missing" / "x.mat";
    std::string message = errorOf([&] { write(noFolder, {{"a", Value::scalar(1)}}); });
    EXPECT_THAT(message, HasSubstr(noFolder.string()));
    EXPECT_THAT(message, HasSubstr("No such file or directory"));

    // The names carry their quotation marks so that the check on the empty name means something: a
    // search for "" without them would match any message.
    for (const std::string quotedName : {"\"\"", "\"1abc\"", "\"with space\"", "\"ö\""}) {
        // Strips the quotes again: "1abc" with quotes has 6 characters, and substr(1, 4) leaves
        // 1abc. For the empty name it is substr(1, 0).
        const std::string bad = quotedName.substr(1, quotedName.size() - 2);
        message = errorOf([&] { write(folder / "x.mat", {{bad, Value::scalar(1)}}); });
        EXPECT_THAT(message, HasSubstr(quotedName)) << bad;
        EXPECT_THAT(message, HasSubstr("x.mat"));
    }
    // The two entries differ in value, so it is the repeated name alone that is refused.
    message = errorOf([&] {
        write(folder / "x.mat", {{"a", Value::scalar(1)}, {"a", Value::scalar(2)}});
    });
    EXPECT_THAT(message, HasSubstr("\"a\" is given twice"));
    // The variable name is valid here; the fault sits in a field name inside the record, so the
    // check has to go down into nested values.
    message = errorOf([&] {
        write(folder / "x.mat", {{"rec", Value::record({{"bad field", Value::scalar(1)}})}});
    });
    EXPECT_THAT(message, HasSubstr("\"bad field\""));
}

// The system says "No space left on device"; a user reads "the disk is full".
TEST(MatFileWriteErrors, AFullDiskIsCalledOne) {
    // The plain wording comes first and the system's own text follows in brackets; a code without
    // special wording gives the system's text alone. The expected texts are those of Linux in
    // English.
    EXPECT_EQ(systemReason(ENOSPC), "the disk is full (No space left on device)");
    EXPECT_EQ(systemReason(EDQUOT), "the disk quota is used up (Disk quota exceeded)");
    EXPECT_EQ(systemReason(EACCES), "Permission denied");
}

TEST(MatFileWriteErrors, UnsupportedValueIsRefusedAndOldFileKept) {
    const testing::TempFolder folder;
    // A sparse matrix, read from a file, is held as ValueClass::Other and cannot be written.
    writeSparseFile(folder / "sparse.mat");

    write(folder / "keep.mat", {{"a", Value::scalar(1)}});
    // Taken before the failing write, as the reference for the byte comparison at the end.
    const std::vector<char> before = bytesOf(folder / "keep.mat");
    std::string message;
    try {
        // Held by value because the File is a temporary that is gone after this statement.
        const Value s = File::read(folder / "sparse.mat").get("s");
        EXPECT_EQ(s.valueClass(), ValueClass::Other);
        EXPECT_THAT(s.summary(), HasSubstr("sparse"));
        // "a" comes first and can be written, so the refusal arises at the second variable. A
        // writer that had already begun to overwrite keep.mat by then would lose the old contents.
        message = errorOf([&] { write(folder / "keep.mat", {{"a", Value()}, {"s", s}}); });
    } catch (const Error& e) {
        FAIL() << "the sparse matrix was not read: " << e.what();
    }
    EXPECT_THAT(message, HasSubstr("\"s\""));
    EXPECT_THAT(message, HasSubstr("keep.mat"));
    // Together these two checks state the rule for a failed write: the old file is unchanged byte
    // for byte and no partial file stays behind.
    EXPECT_EQ(bytesOf(folder / "keep.mat"), before);
    EXPECT_FALSE(fs::exists(folder / "keep.mat.partial"));
}

}  // namespace
}  // namespace kav::mat
