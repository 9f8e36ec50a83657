// The MAT-file reader on files assembled element by element, in both byte orders: how stored
// number types, array classes, texts and small elements come out, and what a damaged
// element is called.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/matfile/matfile.h"

namespace kav::mat {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Bytes = std::vector<unsigned char>;

const fs::path otherWriters = KAV_OTHER_WRITERS_DIR;

// Data types and array classes of the format, and the array flags.
constexpr std::uint32_t miINT8 = 1, miUINT8 = 2, miINT16 = 3, miUINT16 = 4, miINT32 = 5,
                        miUINT32 = 6, miSINGLE = 7, miDOUBLE = 9, miINT64 = 12, miUINT64 = 13,
                        miMATRIX = 14, miCOMPRESSED = 15, miUTF8 = 16, miUTF16 = 17;
constexpr std::uint32_t mxCELL = 1, mxCHAR = 4, mxDOUBLE = 6, mxSINGLE = 7, mxUINT8 = 9,
                        mxINT16 = 10, mxUINT64 = 15;
constexpr std::uint32_t logical = 0x0200, complex = 0x0800;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// MAT-file elements written by hand in one byte order.
class Elements {
public:
    explicit Elements(bool bigEndian) : bigEndian_(bigEndian) {}

    template <typename T>
    Bytes numbers(const std::vector<T>& values) const {
        Bytes out;
        for (T x : values) {
            unsigned char raw[sizeof(T)];
            std::memcpy(raw, &x, sizeof(T));
            if (bigEndian_ != (std::endian::native == std::endian::big)) {
                std::reverse(raw, raw + sizeof(T));
            }
            out.insert(out.end(), raw, raw + sizeof(T));
        }
        return out;
    }

    // A tag and its data, padded to 8 bytes.
    Bytes element(std::uint32_t type, const Bytes& data) const {
        Bytes out = numbers<std::uint32_t>({type, static_cast<std::uint32_t>(data.size())}) + data;
        out.resize((out.size() + 7) / 8 * 8);
        return out;
    }

    // Up to four bytes of data packed into the tag.
    Bytes small(std::uint32_t type, Bytes data) const {
        const auto size = static_cast<std::uint32_t>(data.size());
        data.resize(4);
        return numbers<std::uint32_t>({size << 16 | type}) + data;
    }

    Bytes array(std::uint32_t flags, const std::vector<std::int32_t>& dims, const std::string& name,
                const Bytes& content) const {
        const Bytes all = element(miUINT32, numbers<std::uint32_t>({flags, 0})) +
                          element(miINT32, numbers(dims)) +
                          element(miINT8, Bytes(name.begin(), name.end())) + content;
        return element(miMATRIX, all);
    }

    Bytes compressed(const Bytes& array) const {
        uLongf size = compressBound(array.size());
        Bytes packed(size);
        compress(packed.data(), &size, array.data(), array.size());
        packed.resize(size);
        return numbers<std::uint32_t>({miCOMPRESSED, static_cast<std::uint32_t>(size)}) + packed;
    }

    Bytes file(const std::vector<Bytes>& variables) const {
        Bytes out(128, ' ');
        const Bytes version = bigEndian_ ? Bytes{1, 0, 'M', 'I'} : Bytes{0, 1, 'I', 'M'};
        std::fill(out.begin() + 116, out.begin() + 124, 0);
        std::copy(version.begin(), version.end(), out.begin() + 124);
        for (const Bytes& v : variables) {
            out = out + v;
        }
        return out;
    }

private:
    bool bigEndian_;
};

File readBytes(const Bytes& bytes) {
    return File::fromBytes("assembled.mat", bytes);
}

class ByteOrder : public ::testing::TestWithParam<bool> {
protected:
    Elements e{GetParam()};

    // A 1xn double array `x` with its numbers stored as `type`.
    Bytes doubles(std::uint32_t type, const Bytes& stored, std::int32_t n) const {
        return e.array(mxDOUBLE, {1, n}, "x", e.element(type, stored));
    }
};

TEST_P(ByteOrder, EveryStoredNumberTypeReadsAsDouble) {
    struct Case {
        std::uint32_t type;
        Bytes stored;
    };
    const std::vector<Case> cases{
        {miINT8, e.numbers<std::int8_t>({-5, 0, 100})},
        {miUINT8, e.numbers<std::uint8_t>({255, 0, 100})},
        {miINT16, e.numbers<std::int16_t>({-5, 0, 30000})},
        {miUINT16, e.numbers<std::uint16_t>({65535, 0, 100})},
        {miINT32, e.numbers<std::int32_t>({-5, 0, 2000000000})},
        {miUINT32, e.numbers<std::uint32_t>({4000000000u, 0, 100})},
        {miINT64, e.numbers<std::int64_t>({-(std::int64_t{1} << 53), 0, 100})},
        {miUINT64, e.numbers<std::uint64_t>({std::uint64_t{1} << 60, 0, 100})},
        {miSINGLE, e.numbers<float>({-0.5f, 0, 1e30f})},
        {miDOUBLE, e.numbers<double>({-0.1, 0, 1e300})},
    };
    const std::vector<std::vector<double>> expected{
        {-5, 0, 100},
        {255, 0, 100},
        {-5, 0, 30000},
        {65535, 0, 100},
        {-5, 0, 2e9},
        {4e9, 0, 100},
        {-9007199254740992.0, 0, 100},
        {1152921504606846976.0, 0, 100},
        {-0.5, 0, double(1e30f)},
        {-0.1, 0, 1e300},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Value x = readBytes(e.file({doubles(cases[i].type, cases[i].stored, 3)})).get("x");
        EXPECT_EQ(x.valueClass(), ValueClass::Double) << "type " << cases[i].type;
        EXPECT_EQ(x.numbers(), expected[i]) << "type " << cases[i].type;
    }
}

TEST_P(ByteOrder, ArraysKeepTheirClassAndItsPrecision) {
    const File f = readBytes(e.file({
        e.array(mxSINGLE, {1, 1}, "s", e.element(miDOUBLE, e.numbers<double>({0.1}))),
        e.array(mxINT16, {1, 2}, "i", e.element(miUINT8, e.numbers<std::uint8_t>({200, 7}))),
        e.array(mxUINT64, {1, 1}, "u", e.element(miUINT64, e.numbers<std::uint64_t>({~0ull}))),
        e.array(mxUINT8 | logical, {3, 1}, "b", e.element(miUINT8, Bytes{0, 1, 2})),
    }));
    EXPECT_EQ(f.get("s").valueClass(), ValueClass::Single);
    EXPECT_EQ(f.get("s").numbers(), std::vector<double>{double(0.1f)});  // rounded to single
    EXPECT_EQ(f.get("i").valueClass(), ValueClass::Int16);
    EXPECT_EQ(f.get("i").numbers(), (std::vector<double>{200, 7}));
    EXPECT_EQ(f.get("u").numbers(), std::vector<double>{18446744073709551615.0});
    EXPECT_EQ(f.get("b").valueClass(), ValueClass::Logical);
    EXPECT_EQ(f.get("b").dims(), (std::vector<std::size_t>{3, 1}));
    EXPECT_EQ(f.get("b").numbers(), (std::vector<double>{0, 1, 1}));
}

// Names, dimensions and values of up to four bytes may be packed into their tags.
TEST_P(ByteOrder, SmallElementsAreRead) {
    const Bytes flags = e.element(miUINT32, e.numbers<std::uint32_t>({mxINT16, 0}));
    const Bytes dims = e.element(miINT32, e.numbers<std::int32_t>({1, 2}));
    const Bytes content = flags + dims + e.small(miINT8, {'a', 'b'}) +
                          e.small(miINT16, e.numbers<std::int16_t>({-3, 9}));
    const Value ab = readBytes(e.file({e.element(miMATRIX, content)})).get("ab");
    EXPECT_EQ(ab.valueClass(), ValueClass::Int16);
    EXPECT_EQ(ab.numbers(), (std::vector<double>{-3, 9}));
}

// Every character of the Basic Multilingual Plane is kept, whatever type holds it.
TEST_P(ByteOrder, TextsOfEveryCharacterType) {
    const std::string utf8 = "Dä€";
    const File f = readBytes(e.file({
        e.array(mxCHAR, {1, 2}, "u8", e.element(miUINT8, Bytes{'D', 0xE4})),
        e.array(mxCHAR, {1, 3}, "u16",
                e.element(miUINT16, e.numbers<std::uint16_t>({'D', 0xE4, 0x20AC}))),
        e.array(mxCHAR, {1, 3}, "utf16",
                e.element(miUTF16, e.numbers<std::uint16_t>({'D', 0xE4, 0x20AC}))),
        e.array(mxCHAR, {1, 3}, "utf8", e.element(miUTF8, Bytes(utf8.begin(), utf8.end()))),
        e.array(mxCHAR, {2, 2}, "rows",
                e.element(miUINT16, e.numbers<std::uint16_t>({'a', 'c', 'b', ' '}))),
        e.array(mxCHAR, {0, 0}, "none", {}),
    }));
    EXPECT_EQ(f.get("u8").text(), "Dä");
    EXPECT_EQ(f.get("u16").text(), utf8);
    EXPECT_EQ(f.get("utf16").text(), utf8);
    EXPECT_EQ(f.get("utf8").text(), utf8);
    EXPECT_EQ(f.get("rows").textRows(), (std::vector<std::string>{"ab", "c"}));
    EXPECT_EQ(f.get("none").text(), "");
}

TEST_P(ByteOrder, CellsOfAnyRankAndValuesKeptButNotUsed) {
    const Bytes one = e.array(mxDOUBLE, {1, 1}, "", e.element(miDOUBLE, e.numbers<double>({1})));
    const Bytes two = e.array(mxDOUBLE, {1, 1}, "", e.element(miDOUBLE, e.numbers<double>({2})));
    const Bytes parts =
        e.element(miDOUBLE, e.numbers<double>({1})) + e.element(miDOUBLE, e.numbers<double>({-1}));
    const File f = readBytes(e.file({
        e.array(mxCELL, {1, 1, 2}, "cube", one + two),
        e.compressed(e.array(mxDOUBLE | complex, {1, 1}, "z", parts)),
    }));
    EXPECT_EQ(f.get("cube").dims(), (std::vector<std::size_t>{1, 1, 2}));
    EXPECT_EQ(f.get("cube").cell(1).numbers(), std::vector<double>{2});
    EXPECT_EQ(f.get("z").valueClass(), ValueClass::Other);
    EXPECT_EQ(f.get("z").summary(), "1x1 complex double");
}

// A damaged element is reported with the file, the variable's number and name and what is
// wrong; a size the bytes cannot hold is refused before anything is allocated for it.
TEST_P(ByteOrder, DamagedElementsNameTheVariable) {
    const Bytes good = doubles(miDOUBLE, e.numbers<double>({1, 2}), 2);
    const Bytes inflated =
        e.array(mxDOUBLE, {1, 2}, "big", e.numbers<std::uint32_t>({miDOUBLE, 0x7FFFFFF0}));
    // Compressed arrays that claim 200 and 300 MB but hold 64 bytes.
    const Bytes bomb = e.numbers<std::uint32_t>({miMATRIX, 200u << 20}) + Bytes(64, 0);
    const Bytes hugeBomb = e.numbers<std::uint32_t>({miMATRIX, 300u << 20}) + Bytes(64, 0);
    struct Case {
        Bytes variable;
        const char* message;
    };
    const std::vector<Case> cases{
        {doubles(miDOUBLE, e.numbers<double>({1}), 2),
         "variable 2 (\"x\"): an array holds fewer values than its dimensions say"},
        {inflated,
         "variable 2 (\"big\"): an element claims 2147483632 bytes where only 0 are left"},
        {e.compressed(bomb),
         "variable 2: an element claims 209715200 bytes where only 64 are left"},
        {e.compressed(hugeBomb), "variable 2: it unpacks to more than 256 MB"},
        {e.array(99, {1, 1}, "odd", {}), "variable 2 (\"odd\"): an array has an unknown class"},
        {e.array(mxDOUBLE, {1, -1}, "neg", {}),
         "variable 2 (\"neg\"): an array has a negative dimension"},
        {e.array(mxDOUBLE, {0, 0}, "", {}), "variable 2: it has no name"},
        // Found by fuzzing: an empty 80-million-row char array, whose list of rows took GBs.
        {e.array(mxCHAR, {80000000, 0}, "rows", {}),
         "variable 2 (\"rows\"): an array has impossibly large dimensions"},
    };
    // A read of only the first variable checks the second all the same, and a read of neither
    // still numbers the variables as the file holds them.
    const Selection first = Selection().variable("x");
    const Selection neither = Selection().variable("absent");
    for (const Case& c : cases) {
        for (const Selection* selection :
             {static_cast<const Selection*>(nullptr), &first, &neither}) {
            const Bytes bytes = e.file({good, c.variable});
            try {
                selection ? File::fromBytes("assembled.mat", bytes, *selection) : readBytes(bytes);
                ADD_FAILURE() << "no error for " << c.message;
            } catch (const Error& error) {
                EXPECT_THAT(error.what(), HasSubstr("\"assembled.mat\" is damaged: "));
                EXPECT_THAT(error.what(), HasSubstr(c.message));
            }
        }
    }
}

// A selective read builds the cells asked for, exactly as a whole read does, and leaves the
// other cells unread and the other variables out; the cells it does not build are checked.
TEST_P(ByteOrder, SelectionBuildsOnlyTheCellsAskedFor) {
    Bytes table;  // a 2x3 cell table, cell {r, c} holding 10 r + c
    for (std::int32_t c = 0; c < 3; ++c) {
        for (std::int32_t r = 0; r < 2; ++r) {
            table = table + e.array(mxDOUBLE, {1, 1}, "",
                                    e.element(miDOUBLE, e.numbers<double>({10.0 * r + c})));
        }
    }
    const Bytes bytes = e.file({e.array(mxCELL, {2, 3}, "t", table),
                                e.compressed(e.array(mxCELL, {2, 3}, "packed", table)),
                                doubles(miDOUBLE, e.numbers<double>({1, 2}), 2)});
    const File whole = readBytes(bytes);
    const File some = File::fromBytes(
        "assembled.mat", bytes, Selection().cells("t", {{1, 2}, {0, 0}}).cells("packed", {{1, 0}}));
    EXPECT_EQ(some.names(), (std::vector<std::string>{"t", "packed"}));
    for (const char* name : {"t", "packed"}) {
        EXPECT_EQ(some.get(name).dims(), (std::vector<std::size_t>{2, 3}));
        for (std::size_t i = 0; i < 6; ++i) {
            const bool asked = name == std::string("t") ? (i == 0 || i == 5) : i == 1;
            EXPECT_EQ(some.get(name).cell(i).isUnread(), !asked) << name << " cell " << i;
            if (asked) {
                EXPECT_EQ(some.get(name).cell(i), whole.get(name).cell(i));
            }
        }
    }
    // Cell {0, 0} of the table and, not asked for, a cell with a negative dimension.
    const Bytes firstCell(table.begin(), table.begin() + std::ptrdiff_t(table.size() / 6));
    const Bytes damaged =
        e.file({e.array(mxCELL, {2, 1}, "t", firstCell + e.array(mxDOUBLE, {1, -1}, "", {}))});
    try {
        File::fromBytes("assembled.mat", damaged, Selection().cells("t", {{0, 0}}));
        ADD_FAILURE() << "the damaged cell that was not asked for went unnoticed";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("is damaged: variable 1 (\"t\"): an array has a "
                                            "negative dimension"));
    }
}

// A cell that a selective read only checks is checked exactly as a whole read builds it: the
// same cells are refused with the same message, the same are accepted, and the memory their
// values would take is charged the same. The second cell of a table takes every plain and
// unusual form of a numeric array, sound or damaged.
TEST_P(ByteOrder, CellsOnlyCheckedAreRefusedAsWhenBuilt) {
    const auto header = [&](std::uint32_t flags, const std::vector<std::int32_t>& dims) {
        return e.element(miUINT32, e.numbers<std::uint32_t>({flags, 0})) +
               e.element(miINT32, e.numbers(dims));
    };
    const auto cell = [&](const Bytes& content) { return e.element(miMATRIX, content); };
    const Bytes name = e.element(miINT8, {});
    const Bytes three = e.element(miDOUBLE, e.numbers<double>({1, 2, 3}));
    const std::vector<Bytes> second{
        e.array(mxDOUBLE, {1, 3}, "", three),
        e.array(mxDOUBLE, {1, 3}, "", e.element(miINT8, Bytes{1, 2, 3})),
        // 800 bytes of values: beyond the small budget below only when they are charged
        e.array(mxDOUBLE, {1, 100}, "",
                e.element(miDOUBLE, e.numbers(std::vector<double>(100, 1.5)))),
        e.array(mxDOUBLE, {1, 3}, "", e.small(miINT8, Bytes{1, 2, 3})),
        cell(header(mxDOUBLE, {1, 3}) + e.small(miINT8, Bytes{'a'}) + three),
        e.array(mxDOUBLE, {0, 0}, "", {}),
        e.array(mxDOUBLE, {1, 0}, "", e.element(miDOUBLE, {})),
        e.array(mxDOUBLE | complex, {1, 3}, "", three + three),
        e.array(mxDOUBLE, {1, 3, 1}, "", three),
        e.array(mxUINT8 | logical, {1, 3}, "", e.element(miUINT8, Bytes{1, 0, 1})),
        e.array(mxCHAR, {1, 3}, "", e.element(miUINT16, e.numbers<std::uint16_t>({97, 98, 99}))),
        e.array(mxDOUBLE, {1, 4}, "", three),
        e.array(mxDOUBLE, {1, -3}, "", three),
        e.array(mxDOUBLE, {1, 80000000}, "", three),
        e.array(mxDOUBLE, {70000, 70000}, "", three),
        e.array(mxDOUBLE, {1, 3}, "", e.element(99, e.numbers<double>({1, 2, 3}))),
        e.array(mxDOUBLE, {1, 3}, "", e.numbers<std::uint32_t>({miDOUBLE, 4000})),
        e.array(mxDOUBLE, {1, 1}, "", e.numbers<std::uint32_t>({5 << 16 | miINT8, 0})),
        e.array(99, {1, 3}, "", three),
        cell(e.small(miUINT32, Bytes{mxDOUBLE, 0, 0, 0}) +
             e.element(miINT32, e.numbers<std::int32_t>({1, 3})) + name + three),
        cell(header(mxDOUBLE, {1, 3}) + e.element(miUINT8, {}) + three),
        cell(header(mxDOUBLE, {1, 3}) + e.small(miINT32, e.numbers<std::int32_t>({3}))),
        cell(header(mxDOUBLE, {1, 3})),
        cell(e.element(miUINT32, e.numbers<std::uint32_t>({mxDOUBLE, 0, 0, 0})) +
             e.element(miINT32, e.numbers<std::int32_t>({1, 3})) + name + three),
        cell(header(mxDOUBLE, {1, 3}) + name + three + three),
    };
    const std::string whole = "whole", selective = "selective";
    for (std::size_t c = 0; c < second.size(); ++c) {
        const Bytes table =
            e.array(mxCELL, {1, 2}, "t", e.array(mxDOUBLE, {1, 3}, "", three) + second[c]);
        for (const std::uint64_t budget :
             {std::uint64_t{256} << 20, std::uint64_t{1200}}) {  // bytes
            std::string outcome[2];
            for (int pass = 0; pass < 2; ++pass) {
                try {
                    const File f = pass == 0
                                       ? File::fromBytes("assembled.mat", e.file({table}), budget)
                                       : File::fromBytes("assembled.mat", e.file({table}),
                                                         Selection().cells("t", {{0, 0}}), budget);
                    EXPECT_EQ(f.get("t").cell(0).numbers(), (std::vector<double>{1, 2, 3}));
                    outcome[pass] = "read";
                } catch (const Error& error) {
                    outcome[pass] = error.what();
                }
            }
            EXPECT_EQ(outcome[1], outcome[0]) << "second cell " << c << ", budget " << budget;
        }
    }
}

// The memory of the values is bounded, not only the bytes of the file: a cell of empty
// elements costs 8 bytes of file per element but a whole array once read, and a double stored
// as int8 eight times its byte. Both fit a budget of 30 MB and are refused under 1 MB.
TEST_P(ByteOrder, ValuesBeyondTheBudgetAreRefusedNamingTheVariable) {
    const std::int32_t n = 100000;
    Bytes cells;
    const Bytes emptyElement = e.numbers<std::uint32_t>({miMATRIX, 0});
    for (std::int32_t i = 0; i < n; ++i) {
        cells.insert(cells.end(), emptyElement.begin(), emptyElement.end());
    }
    const Bytes empties = e.array(mxCELL, {1, n}, "empties", cells);
    const Bytes narrow =
        e.array(mxDOUBLE, {1, 2 * n}, "narrow", e.element(miINT8, Bytes(2 * n, 7)));
    const Bytes small = doubles(miDOUBLE, e.numbers<double>({1, 2}), 2);
    for (const auto& [variable, name] : {std::pair{empties, "empties"}, {narrow, "narrow"}}) {
        const Bytes bytes = e.file({small, e.compressed(variable)});
        const File roomy = File::fromBytes("assembled.mat", bytes, 30u << 20);
        EXPECT_EQ(roomy.get(name).numel(), std::size_t(name == std::string("empties") ? n : 2 * n));
        // A read of only the small variable charges the large one to the budget all the same.
        for (const bool selective : {false, true}) {
            try {
                selective
                    ? File::fromBytes("assembled.mat", bytes, Selection().variable("x"), 1u << 20)
                    : File::fromBytes("assembled.mat", bytes, 1u << 20);
                ADD_FAILURE() << "no error for " << name;
            } catch (const Error& error) {
                EXPECT_THAT(error.what(),
                            HasSubstr("\"assembled.mat\" is too large to read: variable 2 (\"" +
                                      std::string(name) +
                                      "\") takes the values read from the file "
                                      "beyond 1 MB of memory"));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MatFileReader, ByteOrder, ::testing::Values(false, true),
                         [](const auto& param) {
                             return param.param ? "BigEndian" : "LittleEndian";
                         });

// Files of other programs written again in big-endian order ("MI") read to the same values.
TEST(MatFileReader, BigEndianFilesReadAsTheirLittleEndianOriginals) {
    for (const char* name : {"value_kinds", "setup_v7_compressed"}) {
        const File little = File::read(otherWriters / (std::string(name) + ".mat"));
        const File big = File::read(otherWriters / (std::string(name) + "_big_endian.mat"));
        ASSERT_EQ(big.names(), little.names()) << name;
        for (const std::string& variable : little.names()) {
            EXPECT_EQ(big.get(variable), little.get(variable)) << name << ": " << variable;
        }
    }
}

}  // namespace
}  // namespace kav::mat
