// Save and Load: the twelve set-up controls written to a set-up file and read back exactly;
// files of other writers; a dynamometer run carried by a set-up file; refused files that
// leave every control as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <array>

#include "core/formats/setup_items.h"
#include "core/matfile/matfile.h"
#include "fresh_settings.h"
#include "program.h"
#include "test_files.h"

namespace kav::test {
namespace {

using ::testing::HasSubstr;

// The build must define this macro as the folder of the .mat fixtures. The tests copy a fixture
// into the program's own folder before loading it, so the shared files are not opened in place.
const std::filesystem::path otherWriters = KAV_OTHER_WRITERS_DIR;

// The order matters: index i also selects SetupControls::positions and, in the last test, the
// counts and item lists of SetupPopupItems. Moving a tag here without moving the others would pair
// a popup with another popup's values.
constexpr std::array<const char*, 8> popups = {
    "CompressionValve", "CompressionSpring", "LSC", "HSC",
    "ReboundValve",     "ReboundSpring",     "LSR", "HSR"};
// Same order as SetupControls::texts: {"1.15", "0", "14", "46"} means motionratio 1.15,
// internalshaft 0, externalshaft 14 and piston 46.
constexpr std::array<const char*, 4> fields = {"motionratio", "internalshaft", "externalshaft",
                                               "piston"};

// The twelve set-up controls as the main window shows them.
struct SetupControls {
    // Popup positions count from 1, so the initial zeros stand for no item until read() fills them
    // in.
    std::array<int, 8> positions{};
    // Kept as strings, not numbers, so that a comparison notices any change in what was typed,
    // such as "1.150" for "1.15".
    std::array<std::string, 4> texts;
    // Memberwise comparison lets one EXPECT_EQ cover all twelve controls.
    friend bool operator==(const SetupControls&, const SetupControls&) = default;
};

SetupControls read(const platform::Controls& c) {
    SetupControls s;
    for (std::size_t i = 0; i < popups.size(); ++i) {
        s.positions[i] = c.position(popups[i]);
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        s.texts[i] = c.text(fields[i]);
    }
    return s;
}

// Counterpart of read(): it walks the same two tag tables by index, so a set-up written here can
// be compared with what read() returns later.
void set(platform::Controls& c, const SetupControls& s) {
    for (std::size_t i = 0; i < popups.size(); ++i) {
        c.setPosition(popups[i], s.positions[i]);
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        c.setText(fields[i], s.texts[i]);
    }
}

// GoogleTest finds this operator by argument type and prints both set-ups when a comparison fails.
// The quotes make an empty text or a trailing space visible.
std::ostream& operator<<(std::ostream& out, const SetupControls& s) {
    for (int p : s.positions)
        out << p << " ";
    for (const std::string& t : s.texts)
        out << "'" << t << "' ";
    return out;
}

// A set-up that differs from the start-up one in every control.
const SetupControls changed{{5, 3, 12, 20, 4, 1, 40, 5}, {"1.15", "0", "14", "46"}};

TEST(Save, WritesTheControlsOfTheMainWindowAddingMatToTheName) {
    const FreshSettings settings;
    const FreshHome home;
    Program p;
    // The chosen name has no extension, so the expectations on "front.mat" below show that Save
    // adds it.
    p.ui.answers.push_back(platform::FileChoice{p.folder() / "setups", "front"});
    // The folder has to exist before Save is pressed, because the file is written during the
    // press.
    std::filesystem::create_directories(p.folder() / "setups");
    p.press("save");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();

    ASSERT_EQ(p.ui.dialogs.size(), 1u);
    EXPECT_EQ(p.ui.dialogs[0].title, "Save As...");
    // The first set-up dialog opens in the user's documents.
    EXPECT_EQ(p.ui.dialogs[0].folder, home.documents() / "");
    EXPECT_EQ(p.ui.dialogs[0].pattern, "*.mat");
    EXPECT_EQ(*p.state.fn, "front.mat");
    // The trailing / "" gives the path a final separator. std::filesystem::path compares element
    // by element, so "setups" and "setups/" are not equal.
    EXPECT_EQ(p.state.pn, p.folder() / "setups" / "");
    const mat::File written = mat::File::read(p.folder() / "setups" / "front.mat");
    // The file holds popup positions, not clicks: LSC at click 30 is item 31, hence cbleedvalue
    // 31.
    const std::pair<const char*, double> numbers[] = {
        {"cvalvevalue", 3}, {"cspringvalue", 2}, {"cbleedvalue", 31}, {"chighvalue", 11},
        {"rvalvevalue", 3}, {"rspringvalue", 2}, {"rbleedvalue", 31}, {"rhighvalue", 11}};
    for (const auto& [name, value] : numbers) {
        EXPECT_EQ(written.get(name), mat::Value::scalar(value)) << name;
    }
    // The fields are stored as text even when they look like numbers; Load refuses a file whose
    // mrstr is the number 1.
    EXPECT_EQ(written.get("mrstr"), mat::Value::text("1"));
    EXPECT_EQ(written.get("pistonstr"), mat::Value::text("36"));
    // Save also leaves the values it wrote in the program state, where the actions share them.
    EXPECT_EQ(*p.state.cbleedvalue, 31);
    EXPECT_EQ(*p.state.mrstr, "1");
    EXPECT_EQ(p.figures.current(), 1);
}

TEST(SaveAndLoad, RestoreEveryControlExactlyAsTypedWithoutRedrawing) {
    Program p;
    set(p.controls, changed);
    p.press("view");
    const auto linesBefore = p.state.plothandle->lines();
    const std::filesystem::path file = p.folder() / "data" / "mine.mat";
    // The answer is queued before the press because the dialog is asked for, and answered, while
    // the action runs.
    answerWith(p, file);
    p.press("save");
    set(p.controls, SetupControls{{1, 1, 1, 1, 1, 1, 1, 1}, {"2", "10", "11", "40"}});

    answerWith(p, file);
    p.press("load");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    EXPECT_EQ(read(p.controls), changed);
    // Index 1 is the Load dialog; index 0 was the Save dialog.
    EXPECT_EQ(p.ui.dialogs[1].title, "Select a Damper File...");
    EXPECT_EQ(p.ui.dialogs[1].pattern, "*.mat");
    EXPECT_EQ(*p.state.cbleedvalue, 12);
    EXPECT_EQ(*p.state.mrstr, "1.15");
    EXPECT_EQ(p.state.plothandle->lines().size(), linesBefore.size());
    // The counter is one above the number of stored curves, so 2 means that the single Plot above
    // is still the only curve and Load has added none.
    EXPECT_EQ(p.state.counter, 2);
}

// What was typed is kept even when it is not a number yet, whatever its characters.
TEST(SaveAndLoad, TypedTextsComeBackCharacterForCharacter) {
    Program p;
    // The positions equal those of `changed`, so this test is about the texts. The decimal comma,
    // the dash and the Ø check that the file carries more than plain ASCII numbers. Plot is not
    // pressed, since Save needs no valid number.
    const SetupControls typed{{5, 3, 12, 20, 4, 1, 40, 5}, {"1,15 – front", "0", "14 Ø", "46 mm"}};
    set(p.controls, typed);
    const std::filesystem::path file = p.folder() / "data" / "typed.mat";
    answerWith(p, file);
    p.press("save");
    set(p.controls, changed);
    answerWith(p, file);
    p.press("load");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    EXPECT_EQ(read(p.controls), typed);
}

struct Fixture {
    // File name inside otherWriters; the part before the dot also becomes the name of the test
    // case.
    const char* file;
    SetupControls controls;
};

// Without this GoogleTest would describe the parameter by its raw bytes, as Fixture has no stream
// operator.
void PrintTo(const Fixture& f, std::ostream* out) {
    *out << f.file;
}

class LoadFromOtherWriters : public ::testing::TestWithParam<Fixture> {};

TEST_P(LoadFromOtherWriters, SetsTheTwelveControls) {
    Program p;
    const std::filesystem::path copy = p.folder() / GetParam().file;
    std::filesystem::copy_file(otherWriters / GetParam().file, copy);
    answerWith(p, copy);
    p.press("load");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    EXPECT_EQ(read(p.controls), GetParam().controls);
}

// Three fixtures share this expectation: the same set-up must come out whichever way the file was
// stored, and also when it carries a dynamometer run.
const SetupControls octave{{2, 1, 12, 20, 4, 3, 40, 5}, {"1.15", "0", "14", "46"}};

INSTANTIATE_TEST_SUITE_P(
    Fixtures, LoadFromOtherWriters,
    ::testing::Values(Fixture{"setup_v6.mat", octave}, Fixture{"setup_v7_compressed.mat", octave},
                      Fixture{"setup_with_shockdata.mat", octave},
                      Fixture{"setup_scipy_compressed.mat",
                              {{3, 2, 31, 11, 3, 2, 31, 11}, {"1", "12", "12", "36"}}}),
    [](const auto& fixture) {
        // Test names may hold only letters, digits and underscores, so the extension is cut off:
        // "setup_v6.mat" becomes "setup_v6".
        const std::string file = fixture.param.file;
        return file.substr(0, file.find('.'));
    });

TEST(Load, ADynamometerRunInTheFileIsDrawnWithHoldOnAtTheNextPlot) {
    Program p;
    p.press("view");
    const std::filesystem::path copy = p.folder() / "run.mat";
    std::filesystem::copy_file(otherWriters / "setup_with_shockdata.mat", copy);
    answerWith(p, copy);
    p.press("load");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    EXPECT_EQ(p.state.plothandle->lines().size(), 2u);  // no redraw on load

    p.controls.setValue("holdroehrig", 1);
    p.press("view");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const auto lines = p.state.plothandle->lines();
    // Two lines for each of the two plotted curves, plus the dynamometer run, which comes last at
    // index 4.
    ASSERT_EQ(lines.size(), 5u);
    // Folded to positive velocities; forces less the force of the last sample at rest or
    // moving inwards (velocity -0.1, force -520).
    EXPECT_EQ(lines[4].x, (Vector{0.2, 0.1, 0, 0.1, 0.2, 0.1, 0, 0.1}));
    // Subtracting -520 raises each force by 520: a measured -900 appears as -380, and the
    // reference sample itself becomes the 0 at the end.
    EXPECT_EQ(lines[4].y, (Vector{-380, 20, 532, 1000, 1470, 990, 530, 0}));
    EXPECT_EQ(lines[4].color, QColor::fromRgbF(0, 0, 0));
    EXPECT_EQ(lines[4].style, platform::LineStyle::Dashed);
}

// A set-up file of the start-up set-up with some variables left out or replaced.
void writeSetup(const std::filesystem::path& file, const std::vector<std::string>& leftOut,
                const std::vector<std::pair<std::string, mat::Value>>& replaced = {}) {
    std::vector<std::pair<std::string, mat::Value>> all = {
        {"cvalvevalue", mat::Value::scalar(3)},  {"cspringvalue", mat::Value::scalar(2)},
        {"cbleedvalue", mat::Value::scalar(31)}, {"chighvalue", mat::Value::scalar(11)},
        {"rvalvevalue", mat::Value::scalar(3)},  {"rspringvalue", mat::Value::scalar(2)},
        {"rbleedvalue", mat::Value::scalar(31)}, {"rhighvalue", mat::Value::scalar(11)},
        {"mrstr", mat::Value::text("1")},        {"internalstr", mat::Value::text("12")},
        {"externalstr", mat::Value::text("12")}, {"pistonstr", mat::Value::text("36")}};
    std::vector<std::pair<std::string, mat::Value>> kept;
    // Bound by reference, so a replacement overwrites the value in place. A name in both lists is
    // left out, and a name in either list that matches no variable has no effect, so a misspelt
    // one yields a complete start-up file.
    for (auto& [name, value] : all) {
        if (std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end()) {
            continue;
        }
        for (const auto& [other, replacement] : replaced) {
            if (other == name)
                value = replacement;
        }
        kept.emplace_back(name, value);
    }
    mat::write(file, kept);
}

TEST(Load, RefusedFilesNameEveryProblemAndChangeNoControl) {
    // One Program serves all the refused files and Plot is never pressed. Both matter for
    // no_bleed_no_mr.mat: an earlier bleed position and motion ratio in the state would fill the
    // gaps and the file would load.
    Program p;
    set(p.controls, changed);
    const std::filesystem::path dir = p.folder() / "bad";
    std::filesystem::create_directories(dir);
    for (const char* f : {"setup_missing_piston.mat", "setup_truncated.mat", "not_a_matfile.mat",
                          "setup_wrong_types.mat"}) {
        std::filesystem::copy_file(otherWriters / f, dir / f);
    }
    writeSetup(dir / "no_bleed_no_mr.mat", {"cbleedvalue", "mrstr"});
    // HSC has 36 items, so 37 is the first position out of range.
    writeSetup(dir / "beyond.mat", {}, {{"chighvalue", mat::Value::scalar(37)}});

    const std::pair<const char*, std::vector<std::string>> refused[] = {
        {"setup_missing_piston.mat", {"pistonstr (the text of \"piston\") is missing"}},
        {"setup_truncated.mat", {"cannot be loaded"}},
        {"not_a_matfile.mat", {"cannot be loaded"}},
        {"setup_wrong_types.mat",
         {"cvalvevalue", "chighvalue", "mrstr (the text of \"motionratio\") is the number 1"}},
        // Right after start-up there is no earlier value to stand in for the missing two.
        {"no_bleed_no_mr.mat",
         {"cbleedvalue (the position in \"LSC\") is missing, and there is no earlier value",
          "mrstr (the text of \"motionratio\") is missing, and there is no earlier value"}},
        {"beyond.mat", {"chighvalue (the position in \"HSC\") is 37, but \"HSC\" has 36 items"}},
    };
    for (const auto& [file, problems] : refused) {
        p.ui.errors.clear();
        answerWith(p, dir / file);
        p.press("load");
        // One message per file, even with several problems: the two variables missing from
        // no_bleed_no_mr.mat must both be named in it.
        ASSERT_EQ(p.ui.errors.size(), 1u) << file;
        EXPECT_THAT(p.ui.errors[0], HasSubstr((dir / file).string()));
        for (const std::string& problem : problems) {
            EXPECT_THAT(p.ui.errors[0], HasSubstr(problem)) << file;
        }
        EXPECT_EQ(read(p.controls), changed) << file;
        // The state must stay untouched as well as the controls, or a later load could take values
        // from a refused file.
        EXPECT_TRUE(p.state.cbleedvalue.empty());
        EXPECT_TRUE(p.state.mrstr.empty());
        EXPECT_EQ(p.state.ShockData.velocity, (Vector{0}));
    }
}

TEST(Load, AFileWithoutBleedAndMotionRatioTakesThoseOfTheLastPlot) {
    Program p;
    p.controls.setPosition("LSC", 12);
    p.controls.setText("motionratio", "1.15");
    // This Plot supplies the earlier values, LSC 12 and motion ratio "1.15", that the incomplete
    // file falls back on.
    p.press("view");
    set(p.controls, changed);
    writeSetup(p.folder() / "partial.mat", {"cbleedvalue", "mrstr"});
    answerWith(p, p.folder() / "partial.mat");
    p.press("load");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    // LSC and the motion ratio come from the last Plot, the other ten from the file: LSR returns
    // from 40 to 31 and the piston from "46" to "36".
    EXPECT_EQ(read(p.controls),
              (SetupControls{{3, 2, 12, 11, 3, 2, 31, 11}, {"1.15", "12", "12", "36"}}));
}

// kavplm-curve turns a set-up file's positions into items through the layout file; the main
// window must list exactly those items in the same popups, or the command line would compute
// another damper than Plot for the same file.
TEST(SetupControls, ThePopupsListTheItemsThatSetUpFilesAreReadAgainst) {
    Program p;
    const SetupPopupItems items =
        SetupPopupItems::load(p.folder() / SetupPopupItems::layoutFileName());
    const PopupItemCounts counts = items.counts();
    for (std::size_t i = 0; i < popups.size(); ++i) {
        const char* tag = popups[i];
        // Fatal on purpose: with differing counts the loop below could index past the end of the
        // item list.
        ASSERT_EQ(std::size_t(p.controls.itemCount(tag)), counts[i]) << tag;
        for (int position = 1; position <= p.controls.itemCount(tag); ++position) {
            p.controls.setPosition(tag, position);
            EXPECT_EQ(p.controls.selectedItem(tag), items.lists[i][std::size_t(position - 1)])
                << tag << " " << position;
        }
    }
}

TEST(SaveAndLoad, CancelledDialogsWriteNothingAndChangeNothing) {
    Program p;
    set(p.controls, changed);
    const std::filesystem::path pnBefore = p.state.pn;
    answerCancel(p);
    p.press("save");
    answerCancel(p);
    p.press("load");
    EXPECT_TRUE(p.ui.errors.empty());
    EXPECT_EQ(p.state.pn, pnBefore);
    EXPECT_TRUE(p.state.fn.empty());
    EXPECT_TRUE(p.state.cbleedvalue.empty());
    EXPECT_EQ(read(p.controls), changed);
    // A default-constructed directory_iterator is the end, so this counts the entries of the data
    // folder. A file written by the cancelled Save would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(p.folder() / "data"), {}), 1);
}

}  // namespace
}  // namespace kav::test
