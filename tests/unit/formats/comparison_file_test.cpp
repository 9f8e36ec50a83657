// Comparison files: an afternoon's 14 curves written and read back to the last bit, in SI and
// US, with hidden, renamed, annotated and removed curves; what the engineer gets from the
// curves afterwards (export blocks, the force table); the text's layout; damaged and newer
// files refused with one message; the file written all or nothing.

#include "core/formats/comparison_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/analysis/force_table.h"
#include "core/file_bytes.h"
#include "core/formats/export_block.h"
#include "error_of.h"
#include "make-workdir/sample_comparison.h"
#include "temp_folder.h"

namespace kav {
namespace {

using testing::errorOf;
using testing::TempFolder;

std::vector<std::uint64_t> bits(const Vector& v) {
    std::vector<std::uint64_t> out;
    for (const double x : v) {
        out.push_back(std::bit_cast<std::uint64_t>(x));
    }
    return out;
}

// Every field of every curve, bit for bit (so that -0.0 and 0.0 differ).
void expectSameCurve(const StoredCurve& a, const StoredCurve& b, const std::string& what) {
    const CurveRecord& r = a.record;
    const CurveRecord& s = b.record;
    // The table holds pointers, so the vectors are compared in place and not copied. The first row
    // spells out std::tuple because the element type is deduced from it; the braced rows after it
    // convert to that type.
    for (const auto& [name, x, y] :
         {std::tuple{"cmpvelocity", &r.cmpvelocity, &s.cmpvelocity},
          {"cmpforce", &r.cmpforce, &s.cmpforce},
          {"rebvelocity", &r.rebvelocity, &s.rebvelocity},
          {"rebforce", &r.rebforce, &s.rebforce},
          {"compression_velocity", &r.compression_velocity, &s.compression_velocity},
          {"compression_force", &r.compression_force, &s.compression_force},
          {"rebound_velocity", &r.rebound_velocity, &s.rebound_velocity},
          {"rebound_force", &r.rebound_force, &s.rebound_force}}) {
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run names each
        // vector that differs, with the curve's label in front.
        EXPECT_EQ(bits(*x), bits(*y)) << what << name;
    }
    // The four scalars are packed into a temporary Vector so that they go through the same bitwise
    // comparison as the samples.
    EXPECT_EQ(bits({r.compscale, r.rebscale, r.gasforce, r.motionratio}),
              bits({s.compscale, s.rebscale, s.gasforce, s.motionratio}))
        << what;
    EXPECT_EQ(r.curveID1, s.curveID1) << what;
    EXPECT_EQ(r.curveID2, s.curveID2) << what;
    EXPECT_EQ(bits({a.colour.r, a.colour.g, a.colour.b}),
              bits({b.colour.r, b.colour.g, b.colour.b}))
        << what;
    EXPECT_EQ(a.userName, b.userName) << what;
    EXPECT_EQ(a.note, b.note) << what;
    EXPECT_EQ(a.hidden, b.hidden) << what;
    EXPECT_EQ(a.removed, b.removed) << what;
    // Must stay an ASSERT: the code below dereferences both setups after testing a.setup alone. A
    // failure returns from this helper and not from the calling test, so the other curves are
    // still compared.
    ASSERT_EQ(a.setup.has_value(), b.setup.has_value()) << what;
    if (a.setup) {
        // The rows of setupPopups and setupFields carry pointers to members, so a control added to
        // those tables is compared here without a change. In *a.setup.*row.choice the unary star
        // binds first: the optional is opened, then the member is picked from the setup.
        for (const SetupPopupControl& row : setupPopups) {
            EXPECT_EQ((*a.setup.*row.choice).position, (*b.setup.*row.choice).position) << what;
            EXPECT_EQ((*a.setup.*row.choice).item, (*b.setup.*row.choice).item) << what;
        }
        for (const SetupFieldControl& row : setupFields) {
            // The control's tag joins the curve's label in the message, as the same statement
            // serves the whole table of fields and a bare mismatch would not tell which one
            // differs.
            EXPECT_EQ(*a.setup.*row.text, *b.setup.*row.text) << what << row.tag;
        }
    }
}

void expectSameLastPlot(const LastPlot& a, const LastPlot& b) {
    EXPECT_EQ(a.CompressionValve, b.CompressionValve);
    EXPECT_EQ(a.CompressionSpring, b.CompressionSpring);
    EXPECT_EQ(a.ReboundValve, b.ReboundValve);
    EXPECT_EQ(a.ReboundSpring, b.ReboundSpring);
    EXPECT_EQ(a.LSC, b.LSC);
    EXPECT_EQ(a.HSC, b.HSC);
    EXPECT_EQ(a.LSR, b.LSR);
    EXPECT_EQ(a.HSR, b.HSR);
    EXPECT_EQ(a.cbleedvalue, b.cbleedvalue);
    // Pointers to pairs of members of one type, compared by value with ==. A new member of the
    // same type needs a row here, or a loss of it on the round trip would go unnoticed.
    for (const auto& [x, y] : {std::pair{&a.cvalve, &b.cvalve},
                               {&a.rvalve, &b.rvalve},
                               {&a.cbleed, &b.cbleed},
                               {&a.chigh, &b.chigh},
                               {&a.rbleed, &b.rbleed},
                               {&a.rhigh, &b.rhigh},
                               {&a.mrstr, &b.mrstr},
                               {&a.curveID1, &b.curveID1},
                               {&a.curveID2, &b.curveID2}}) {
        EXPECT_EQ(*x, *y);
    }
    // Turns an optional number into a list of bit patterns: empty when there is no value, one
    // entry when there is. An absent number therefore never equals a stored 0.0, and the
    // comparison stays exact to the last bit.
    const auto number = [](const std::optional<double>& x) {
        return x ? bits({*x}) : std::vector<std::uint64_t>{};
    };
    EXPECT_EQ(number(a.sitous_vel), number(b.sitous_vel));
    EXPECT_EQ(number(a.sitous_force), number(b.sitous_force));
    // Stops here when just one side has ratios, because the block below reads both after looking
    // at a.lastplotratios alone.
    ASSERT_EQ(a.lastplotratios.has_value(), b.lastplotratios.has_value());
    if (a.lastplotratios) {
        const PlotRatios& x = *a.lastplotratios;
        const PlotRatios& y = *b.lastplotratios;
        EXPECT_EQ(bits({x.compscale, x.rebscale, x.gasforce, x.motionratio}),
                  bits({y.compscale, y.rebscale, y.gasforce, y.motionratio}));
    }
}

void expectSameComparison(const Comparison& a, const Comparison& b) {
    // The loop runs to the size of a and indexes b with it, so unequal sizes must end the helper
    // before the first access.
    ASSERT_EQ(a.curves.size(), b.curves.size());
    for (std::size_t k = 0; k < a.curves.size(); ++k) {
        // The label counts from 1 although the index starts at 0: a difference in curves[4] is
        // reported as "curve 5: ".
        expectSameCurve(a.curves[k], b.curves[k], "curve " + std::to_string(k + 1) + ": ");
    }
    EXPECT_EQ(a.counter, b.counter);
    EXPECT_EQ(a.counter2, b.counter2);
    EXPECT_EQ(a.units, b.units);
    EXPECT_EQ(a.limits, b.limits);
    expectSameLastPlot(a.lastPlot, b.lastPlot);
    // The shape is compared apart from the numbers because values() is one flat list: a table of 2
    // x 3 and one of 3 x 2 both hold six values and could match there.
    EXPECT_EQ(a.import.rows(), b.import.rows());
    EXPECT_EQ(a.import.cols(), b.import.cols());
    EXPECT_EQ(bits(a.import.values()), bits(b.import.values()));
    EXPECT_EQ(a.holdimport, b.holdimport);
    EXPECT_EQ(a.holdroehrig, b.holdroehrig);
    EXPECT_EQ(bits(a.Cvel), bits(b.Cvel));
    EXPECT_EQ(bits(a.Cforce), bits(b.Cforce));
    EXPECT_EQ(bits(a.Rvel), bits(b.Rvel));
    EXPECT_EQ(bits(a.Rforce), bits(b.Rforce));
    EXPECT_EQ(bits(a.shockData.velocity), bits(b.shockData.velocity));
    EXPECT_EQ(bits(a.shockData.force), bits(b.shockData.force));
    EXPECT_EQ(a.carFile, b.carFile);
}

// ---------------------------------------------------------------------------------------
// The round trip of an afternoon, in both unit systems.

class ComparisonRoundTrip : public ::testing::TestWithParam<UnitSystem> {
protected:
    // Both samples are built once, on the first call, and shared by the tests of this suite
    // through a const reference that stays valid until the program ends. A test that wants to
    // alter a comparison has to make its own copy.
    static const Comparison& afternoon(UnitSystem units) {
        static const Comparison si = sample::afternoonComparison(UnitSystem::SI);
        static const Comparison us = sample::afternoonComparison(UnitSystem::US);
        return units == UnitSystem::SI ? si : us;
    }
    TempFolder folder;
};

TEST_P(ComparisonRoundTrip, EveryFieldReadsBackToTheLastBit) {
    const Comparison& written = afternoon(GetParam());
    const auto file = folder / "afternoon.json";
    // Goes through a real file, so the writing to disk and the reading of its bytes are tested
    // along with the text itself.
    writeComparisonFile(file, written);
    const Comparison read = readComparisonFile(file);
    expectSameComparison(written, read);
    // The afternoon has what the round trip must carry.
    EXPECT_TRUE(read.curves[2].hidden);
    // These expectations pin the sample down. Should the sample lose its quotes, its line break or
    // its non-ASCII degree sign, the comparison above would still pass but would no longer show
    // that such text survives.
    EXPECT_EQ(read.curves[4].userName, "Qualifying \"soft\" rear");
    EXPECT_EQ(read.curves[4].note, "Driver: better turn-in.\nTry one click more LSR; 5 °C track.");
    EXPECT_TRUE(read.curves[6].removed);
    // Asks for the sign bit because -0.0 == 0.0 is true: a plain comparison with -0.0 would also
    // accept a zero that had lost its sign.
    EXPECT_EQ(std::signbit(read.Rforce[0]), true);
    // Writing what was read gives the bytes already on disk. It shows that opening and saving
    // again leaves a file unchanged, and that the file holds the text of comparisonText and
    // nothing besides.
    EXPECT_EQ(comparisonText(read), readFileBytes(file));
}

// What the engineer reads from the curves after Open is what he read before Save: the export
// block of every curve and the force table, in both unit systems.
TEST_P(ComparisonRoundTrip, ExportBlocksAndForceTableAreUnchanged) {
    const Comparison& written = afternoon(GetParam());
    // Text to comparison without a file between them: this test is about what is computed from the
    // curves, and the trip over the disk is covered by the test above.
    const Comparison read = parseComparison(comparisonText(written));
    // Copies the records in the order of the curves, hidden and removed ones included, since the
    // force table takes plain records and not stored curves.
    const auto records = [](const Comparison& c) {
        std::vector<CurveRecord> out;
        for (const StoredCurve& curve : c.curves) {
            out.push_back(curve.record);
        }
        return out;
    };
    // Both export systems are tried whatever system the afternoon was made in, so a curve made in
    // US units is exported in SI as well, and the reverse. With the two instances of the suite
    // this covers the four combinations.
    for (const bool si : {true, false}) {
        for (std::size_t k = 0; k < written.curves.size(); ++k) {
            EXPECT_EQ(exportBlock(written.curves[k].record, k + 1, si),
                      exportBlock(read.curves[k].record, k + 1, si))
                << "curve " << k + 1;
        }
    }
    for (const UnitSystem system : {UnitSystem::SI, UnitSystem::US}) {
        // The counter is taken from the same comparison as the records, so a counter that came
        // back wrong could show up here as a different table.
        EXPECT_EQ(forceTableTabSeparated(forceTable(records(written), written.counter, system), 1),
                  forceTableTabSeparated(forceTable(records(read), read.counter, system), 1));
    }
}

// The generator's text becomes the end of the test's name, in place of a bare index. GoogleTest
// accepts just letters, digits and underscores there, so systemName must keep to them.
INSTANTIATE_TEST_SUITE_P(BothUnitSystems, ComparisonRoundTrip,
                         ::testing::Values(UnitSystem::SI, UnitSystem::US),
                         [](const auto& unitCase) {
                             return std::string(systemName(unitCase.param));
                         });

// The values that only a hand-made comparison has: empty slots, an empty last Plot, numbers
// at the edges of a double, and values JSON has no number for.
TEST(ComparisonFile, EdgesOfTheValuesReadBack) {
    Comparison c;
    c.curves.resize(2);  // a Clear that kept curve 1 before any Plot leaves an empty slot
    // 5e-324 is the smallest positive double, 0.1 and 1/3 have no exact binary form, and -0.0
    // tests the sign. A writer that rounds to a fixed number of digits would lose some of these.
    c.curves[1].record.cmpvelocity = {0.0, 5e-324, 0.1, 1.0 / 3.0, 1e300, -0.0};
    // Six numbers, to match the six velocities above: the reader refuses a branch whose velocity
    // and force lists differ in length. The last is the largest finite double, where rounding the
    // text upwards would leave the range.
    c.curves[1].record.cmpforce = {0, 1, 2, 3, 4, std::numeric_limits<double>::max()};
    // 1e-310 lies below the smallest normal double. 123456789012345678.0 lies above 2^53, where
    // neighbouring doubles are 16 apart, so the digits written need not be those typed here; they
    // just have to lead back to the same double.
    c.curves[1].record.compression_velocity = {-0.0, 1e-310, 2.5, 123456789012345678.0, 1e21, 7};
    c.curves[1].record.compression_force = c.curves[1].record.cmpforce;
    c.curves[1].colour = {1, 0.023529412, 0};
    // Holds characters that JSON must escape (tab, quote, backslash, the control character 0x07)
    // next to UTF-8 letters of two and three bytes. The space after \x07 matters to C++ too: a hex
    // escape runs on for as long as hex digits follow.
    c.curves[1].record.curveID1 = "tab\tquote\" backslash\\ bell\x07 ünï €";
    // Two slots are in use, the empty one included, so the counter stands at one more than that.
    c.counter = 3;
    c.carFile = std::nullopt;
    c.shockData = {
        {std::numeric_limits<double>::quiet_NaN(), 1.0, std::numeric_limits<double>::infinity()},
        {-std::numeric_limits<double>::infinity(), 2.0, 3.0}};
    const Comparison read = parseComparison(comparisonText(c));
    // NaN can be checked this way because the helper compares bits. It also means that a NaN
    // coming back with another sign or payload would fail.
    expectSameComparison(c, read);
    EXPECT_TRUE(std::isnan(read.shockData.velocity[0]));
    // Curve 1 was never filled. It must come back as an empty slot in its place, with no setup,
    // and must not be dropped, as that would shift the number of curve 2.
    EXPECT_FALSE(read.curves[0].setup.has_value());
    EXPECT_FALSE(read.lastPlot.CompressionValve.has_value());
}

// ---------------------------------------------------------------------------------------
// The text: diffable and plain JSON.

Comparison oneShortCurve() {
    // The small comparison that both the layout test and the table of damaged files start from.
    // Their expected lines, replaced pieces and line numbers are taken from its text, so a change
    // here, or a key added to the format, has to be followed up in both.
    Comparison c;
    StoredCurve curve;
    curve.record.cmpvelocity = {0.0, 0.5};
    curve.record.cmpforce = {0.0, 1.0};
    curve.record.rebvelocity = {0.0};
    curve.record.rebforce = {-0.0};
    // The wheel velocity belonging to 0.5 m/s with the scales left at 1: 0.5 x 39.37007874015748 =
    // 19.68503937007874 inches/s.
    curve.record.compression_velocity = {0.0, 19.68503937007874};
    // Typed with 17 digits, but expected in the text as 0.2245303946795278: the writer gives 16
    // where 16 are enough to read the same double back.
    curve.record.compression_force = {0.0, 0.22453039467952779};
    curve.record.rebound_velocity = {0.0};
    curve.record.rebound_force = {-0.0};
    curve.record.curveID1 = "1  Comp:  C3-S2";
    curve.record.curveID2 = "     MR:1";
    curve.colour = {0, 0, 1};
    curve.userName = "Base";
    c.curves.push_back(curve);
    // One curve is stored, so the next one would be number 2.
    c.counter = 2;
    c.counter2 = 2;
    // The one value set in the last Plot, so that the layout test can look for a nested number
    // there; the damage "last_plot_wrong_type" relies on LSC still being null.
    c.lastPlot.sitous_vel = 39.37007874015748;
    return c;
}

TEST(ComparisonText, OneKeyPerLineInAFixedOrder) {
    const std::string text = comparisonText(oneShortCurve());
    const std::string head =
        "{\n"
        "  \"format\": \"kavplm-comparison\",\n"
        "  \"version\": 1,\n"
        "  \"units\": \"US\",\n"
        "  \"limits\": {\n"
        "    \"xmin\": \"0\",\n"
        "    \"xmax\": \"10\",\n"
        "    \"ymin\": \"-500\",\n"
        "    \"ymax\": \"500\"\n"
        "  },\n"
        "  \"counter\": 2,\n"
        "  \"counter2\": 2,\n"
        "  \"carFile\": null,\n"
        "  \"holdimport\": false,\n"
        "  \"import\": [\n"
        "    [0.0, 0.0, 0.0]\n"
        "  ],\n"
        "  \"holdroehrig\": false,\n"
        "  \"Cvel\": [],\n";
    // Compares the beginning of the text up to Cvel. Keys between there and the curves are left
    // out of the literal, so their order is not checked by this test.
    EXPECT_EQ(text.substr(0, head.size()), head);
    // Each list of samples stands on a line of its own, and whole doubles keep a decimal point:
    // 0.0 and 1.0 here, against the integer 2 of the counter above. The sign of -0.0 is written
    // out.
    const std::string curve =
        "  \"curves\": [\n"
        "    {\n"
        "      \"curveID1\": \"1  Comp:  C3-S2\",\n"
        "      \"curveID2\": \"     MR:1\",\n"
        "      \"userName\": \"Base\",\n"
        "      \"note\": \"\",\n"
        "      \"hidden\": false,\n"
        "      \"removed\": false,\n"
        "      \"colour\": [0.0, 0.0, 1.0],\n"
        "      \"setup\": null,\n"
        "      \"compscale\": 1.0,\n"
        "      \"rebscale\": 1.0,\n"
        "      \"gasforce\": 0.0,\n"
        "      \"motionratio\": 1.0,\n"
        "      \"cmpvelocity\": [0.0, 0.5],\n"
        "      \"cmpforce\": [0.0, 1.0],\n"
        "      \"rebvelocity\": [0.0],\n"
        "      \"rebforce\": [-0.0],\n"
        "      \"compression_velocity\": [0.0, 19.68503937007874],\n"
        "      \"compression_force\": [0.0, 0.2245303946795278],\n"
        "      \"rebound_velocity\": [0.0],\n"
        "      \"rebound_force\": [-0.0]\n"
        "    }\n"
        "  ]\n"
        "}\n";
    // Guards the subtraction on the next line: the sizes are unsigned, so a text shorter than the
    // expected end would wrap round to a huge position and substr would throw.
    ASSERT_GE(text.size(), curve.size());
    // Matching the tail also fixes that curves is the last key and that the text ends with a
    // newline.
    EXPECT_EQ(text.substr(text.size() - curve.size()), curve);
    // Four spaces in front and a comma behind: the key sits one level down, inside lastPlot, and
    // is followed by another.
    EXPECT_NE(text.find("    \"sitous_vel\": 39.37007874015748,\n"), std::string::npos);
}

// A note changed by the engineer is one changed line in a diff, and writing again changes
// nothing.
TEST(ComparisonText, AChangedNoteIsOneChangedLine) {
    Comparison c = sample::afternoonComparison(UnitSystem::US);
    const std::string before = comparisonText(c);
    // Two calls on the same comparison must agree, otherwise a difference found below could not be
    // put down to the note.
    EXPECT_EQ(comparisonText(c), before);
    c.curves[9].note = "Wet track";
    const std::string after = comparisonText(c);
    std::istringstream a(before);
    std::istringstream b(after);
    std::vector<std::string> changed;
    // Walks both texts in step and keeps the new version of each line that differs. Had the longer
    // note been broken over two lines, the lines after it would be out of step and the list would
    // fill up.
    for (std::string x, y; std::getline(a, x) && std::getline(b, y);) {
        if (x != y) {
            changed.push_back(y);
        }
    }
    EXPECT_EQ(changed, std::vector<std::string>{"      \"note\": \"Wet track\","});
}

// Any JSON reader takes the file: a general library reads the same numbers.
TEST(ComparisonText, AGeneralJsonLibraryReadsTheSameNumbers) {
    const Comparison c = sample::afternoonComparison(UnitSystem::SI);
    // The parser throws on text that is not JSON, which fails the test before a value is looked
    // at.
    const nlohmann::json j = nlohmann::json::parse(comparisonText(c));
    EXPECT_EQ(j["format"], "kavplm-comparison");
    // Must be an ASSERT: j is const, and the library's const operator[] does not check for an
    // index or key that is not there.
    ASSERT_EQ(j["curves"].size(), 14u);
    for (std::size_t k = 0; k < 14; ++k) {
        // Compared by bits, so the library has to arrive at the same doubles from the decimal
        // text, signed zeros included.
        EXPECT_EQ(bits(j["curves"][k]["rebound_force"].get<Vector>()),
                  bits(c.curves[k].record.rebound_force));
        EXPECT_EQ(j["curves"][k]["curveID1"], c.curves[k].record.curveID1);
    }
    EXPECT_EQ(j["curves"][4]["note"], c.curves[4].note);
}

// ---------------------------------------------------------------------------------------
// Damaged and newer files: one message naming the key and the problem, nothing returned.

struct Damage {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    // The first place where this piece occurs is the one replaced, so it must be long enough to
    // hit the key that is meant: the quotes in "counter" keep it apart from "counter2".
    std::string from;  // a piece of the text of oneShortCurve()
    std::string to;    // what takes its place
    // The complete message without the name of the file, which readComparisonFile adds around it.
    std::string message;
};

// GoogleTest prints a parameter with this operator when it finds one; without it a failing case
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Damage& d) {
    return out << d.name;
}

class DamagedComparison : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedComparison, IsRefusedWithOneMessage) {
    const Damage& d = GetParam();
    std::string text = comparisonText(oneShortCurve());
    const std::size_t at = text.find(d.from);
    // Catches a table row that has fallen behind the format: if the piece is no longer in the text
    // there is nothing to damage, and replace would throw for a position of npos.
    ASSERT_NE(at, std::string::npos) << d.from;
    text.replace(at, d.from.size(), d.to);
    // Equality with the whole message, so a second problem reported along with the first, or a
    // changed wording, fails as well.
    EXPECT_EQ(errorOf([&] { parseComparison(text); }), d.message);
}

const std::string curveStart = "\"curveID1\"";

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedComparison,
    ::testing::Values(
        Damage{"cut_off", "  ]\n}\n", "  ]\n",
               "it is not JSON (line 74, column 1: expected '}' or ',' in an object at the end "
               "of the text)"},
        Damage{"trailing_comma", "\"rebound_force\": [-0.0]", "\"rebound_force\": [-0.0],",
               "it is not JSON (line 72, column 5: expected a key in double quotes at \"}\\x0a  "
               "]\\x0a}\\x0a\")"},
        Damage{"not_an_object", "{\n  \"format\"", "[{\n  \"format\"",
               "it is not JSON (line 75, column 1: expected ']' or ',' in a list at the end of "
               "the text)"},
        Damage{"other_format", "\"kavplm-comparison\"", "\"kavplm-car\"",
               "format is \"kavplm-car\", not \"kavplm-comparison\": it is not a comparison "
               "file"},
        Damage{"newer_version", "\"version\": 1", "\"version\": 2",
               "version is 2: the file was written by a newer kavplm, and this one reads "
               "version 1"},
        Damage{"version_as_text", "\"version\": 1", "\"version\": \"1\"",
               "version is the text \"1\", not a whole number"},
        Damage{"missing_key", "  \"counter\": 2,\n", "", "the key counter is missing"},
        Damage{"unknown_key", "\"hidden\": false", "\"hidden\": false, \"hiden\": true",
               "the key curves[0].hiden is not one a comparison file holds (version 1)"},
        Damage{"duplicate_key", "\"hidden\": false", "\"hidden\": false, \"hidden\": true",
               "it is not JSON (line 56, column 24: the key \"hidden\" appears twice in one "
               "object at \"\"hidden\": tr...\")"},
        Damage{"counter_too_high", "\"counter\": 2", "\"counter\": 16",
               "counter is 16: it goes from 1 to 15 (one more than the curves plotted)"},
        Damage{"counter_zero", "\"counter\": 2", "\"counter\": 0",
               "counter is 0: it goes from 1 to 15 (one more than the curves plotted)"},
        Damage{"counter_not_whole", "\"counter\": 2", "\"counter\": 2.5",
               "counter is 2.5, not a whole number"},
        Damage{"counter2_zero", "\"counter2\": 2", "\"counter2\": 0",
               "counter2 is 0: it is at least 1"},
        Damage{"unequal_lengths", "\"cmpforce\": [0.0, 1.0]", "\"cmpforce\": [0.0]",
               "curves[0].cmpforce has 1 numbers but curves[0].cmpvelocity has 2: they must "
               "be equally long"},
        Damage{"wheel_shorter_than_raw", "\"rebound_velocity\": [0.0]", "\"rebound_velocity\": []",
               "curves[0].rebound_velocity has 0 numbers but curves[0].rebvelocity has 1: "
               "they must be equally long"},
        Damage{"word_in_numbers", "\"cmpforce\": [0.0, 1.0]", "\"cmpforce\": [0.0, \"1\"]",
               "curves[0].cmpforce[1] is the text \"1\", not a number"},
        Damage{"bare_nan", "\"cmpforce\": [0.0, 1.0]", "\"cmpforce\": [0.0, NaN]",
               "it is not JSON (line 65, column 25: expected a value at \"NaN],\\x0a      ...\")"},
        Damage{"number_too_large", "\"gasforce\": 0.0", "\"gasforce\": 1e400",
               "it is not JSON (line 62, column 19: the number is beyond the range of a "
               "double at \"1e400,\\x0a     ...\")"},
        Damage{"hidden_as_text", "\"hidden\": false", "\"hidden\": \"no\"",
               "curves[0].hidden is the text \"no\", not true or false"},
        Damage{"colour_of_two", "\"colour\": [0.0, 0.0, 1.0]", "\"colour\": [0.0, 1.0]",
               "curves[0].colour has 2 numbers, not three (red, green, blue)"},
        Damage{"colour_beyond_one", "\"colour\": [0.0, 0.0, 1.0]", "\"colour\": [0.0, 0.0, 255]",
               "curves[0].colour holds 255.0: red, green and blue go from 0 to 1"},
        Damage{"units_unknown", "\"units\": \"US\"", "\"units\": \"metric\"",
               "units is \"metric\", not \"SI\" or \"US\""},
        Damage{"ragged_import", "[0.0, 0.0, 0.0]", "[0.0, 0.0, 0.0],\n    [1.0, 2.0]",
               "import[1] has 2 numbers but import[0] has 3: every row is equally long"},
        Damage{"import_of_two_columns", "[0.0, 0.0, 0.0]", "[0.0, 0.0]",
               "import is a table of 1 x 2: it needs a row and three columns (velocity, "
               "compression and rebound force)"},
        Damage{"roehrig_unequal", "\"Cforce\": []", "\"Cforce\": [1.0]",
               "Cforce has 1 numbers but Cvel has 0: they must be equally long"},
        Damage{"setup_incomplete", "\"setup\": null", "\"setup\": {\"piston\": \"36\"}",
               "the key curves[0].setup.CompressionValve is missing"},
        Damage{"limit_as_number", "\"xmin\": \"0\"", "\"xmin\": 0", "limits.xmin is 0, not a text"},
        Damage{"last_plot_wrong_type", "\"LSC\": null", "\"LSC\": \"31\"",
               "lastPlot.LSC is the text \"31\", not a whole number"},
        Damage{"not_utf8", "\"userName\": \"Base\"", "\"userName\": \"B\xe4se\"",
               "it is not JSON (line 54, column 21: the text is not UTF-8 at \"\\xe4se\",\\x0a "
               "     ...\")"},
        Damage{"lone_surrogate", "\"userName\": \"Base\"", "\"userName\": \"\\ud800\"",
               "it is not JSON (line 54, column 20: a high surrogate must be followed by a "
               "low one at \"\\ud800\",\\x0a   ...\")"}),
    [](const auto& damage) { return std::string(damage.param.name); });

// The limit holds in both directions with the same message: for a text edited by hand and for a
// comparison in memory about to be written.
TEST(DamagedComparison, FifteenCurvesAreRefused) {
    Comparison c = sample::afternoonComparison(UnitSystem::US);
    std::string text = comparisonText(c);
    // A fifteenth curve, a copy of the last, put in by hand.
    const std::size_t last = text.rfind("    {\n      \"curveID1\"");
    // Points at the newline after the closing brace of the last curve, so the piece from last up
    // to here is that curve without a comma or newline of its own.
    const std::size_t end = text.rfind("\n  ]\n}");
    // The comma goes in front of the copy, because the fourteenth curve had none. The text stays
    // valid JSON, and the number of curves is what gets refused.
    text.insert(end, ",\n" + text.substr(last, end - last));
    EXPECT_EQ(errorOf([&] { parseComparison(text); }),
              "curves holds 15 curves: a comparison holds at most 14");
    // Now the same in memory: comparisonText refuses to produce a text that parseComparison would
    // not take back.
    c.curves.push_back(c.curves.back());
    EXPECT_EQ(errorOf([&] { comparisonText(c); }),
              "curves holds 15 curves: a comparison holds at most 14");
}

TEST(DamagedComparison, TheFileIsNamedInTheMessage) {
    TempFolder folder;
    const auto file = folder / "monza.json";
    // The stream is a temporary that is closed at the end of this statement, so the text is on
    // disk before the reader opens it. The other keys are left out on purpose of the check: the
    // version must be judged before missing keys, or a newer file would be reported as a damaged
    // one.
    std::ofstream(file) << "{\"format\": \"kavplm-comparison\", \"version\": 7}";
    // The reader puts the file's name in front of the message of parseComparison and closes the
    // sentence with a full stop, which the messages in the table above do not have.
    EXPECT_EQ(errorOf([&] { readComparisonFile(file); }),
              "The comparison file \"" + file.string() +
                  "\" cannot be opened: version is 7: the file was written by a newer kavplm, "
                  "and this one reads version 1.");
}

// ---------------------------------------------------------------------------------------
// Writing: all or nothing.

class ComparisonWrite : public ::testing::Test {
protected:
    TempFolder folder;
    // Lists the bare names directly in the folder, without going into subfolders, so that a
    // temporary file left beside the target would show up.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
            out.push_back(e.path().filename().string());
        }
        // A directory iterator gives its entries in no particular order, so the names are sorted
        // to make them comparable with a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(ComparisonWrite, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    const auto file = folder / "monza.json";
    writeComparisonFile(file, oneShortCurve());
    const std::string old = readFileBytes(file);
    Comparison bad = oneShortCurve();
    // The byte 0xe9 opens a sequence of three bytes in UTF-8, but a plain "t" follows. The eight
    // characters of "Latin-1 " come before it, which makes it byte 9 in the message.
    bad.curves[0].note = "Latin-1 \xe9t\xe9";
    EXPECT_EQ(errorOf([&] { writeComparisonFile(file, bad); }),
              "The comparison could not be saved to \"" + file.string() +
                  "\": curves[0].note is not UTF-8 text (byte 9 of \"Latin-1 \\xe9t\\xe9\"). A "
                  "file already there is left as it was.");
    // The earlier save must survive byte for byte: a writer that emptied the file before finding
    // the bad note would fail here.
    EXPECT_EQ(readFileBytes(file), old);
    EXPECT_EQ(names(), std::vector<std::string>{"monza.json"});
}

TEST_F(ComparisonWrite, ASymbolicLinkIsWrittenThroughAndALoopRefused) {
    std::filesystem::create_directory(folder / "cars");
    std::filesystem::create_symlink("cars/real.json", folder / "link.json");
    writeComparisonFile(folder / "link.json", oneShortCurve());
    // is_symlink looks at the entry itself and does not follow it. A writer that renamed its
    // finished file over the link's own path would have turned link.json into an ordinary file.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.json"));
    EXPECT_EQ(readFileBytes(folder / "cars" / "real.json"), comparisonText(oneShortCurve()));

    // Each of the two links names the other, so following them never arrives at a file; the writer
    // has to notice this and give up with a message.
    std::filesystem::create_symlink("b.json", folder / "a.json");
    std::filesystem::create_symlink("a.json", folder / "b.json");
    EXPECT_EQ(errorOf([&] { writeComparisonFile(folder / "a.json", oneShortCurve()); }),
              "The comparison could not be saved to \"" + (folder / "a.json").string() +
                  "\": its symbolic links lead round in a circle.");
    // The refused save leaves both links in place and no temporary file. real.json is missing from
    // the list because names() does not enter cars.
    EXPECT_EQ(names(), (std::vector<std::string>{"a.json", "b.json", "cars", "link.json"}));
}

}  // namespace
}  // namespace kav
