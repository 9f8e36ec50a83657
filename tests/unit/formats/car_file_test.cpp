// Car files: the JSON a person writes read into the car, written back with every key the
// program does not know kept, refused with one message naming the key when anything is
// wrong, and saved all or nothing.

#include "core/formats/car_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/error.h"
#include "error_of.h"
#include "temp_folder.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// As an engineer writes it: the rear corners heavier, RR with targets of its own, a note and
// a tyre pressure the program does not know.
const char* const exampleText = R"({
  "units": "si",
  "note": "Spa setup, dry",
  "corners": {
    "LF": {"sprung_mass": 250, "wheel_rate": 30, "tyre_rate": 250, "pressure_bar": 1.8},
    "RF": {"sprung_mass": 252.5, "wheel_rate": 30, "tyre_rate": 250},
    "LR": {"sprung_mass": 280, "wheel_rate": 40},
    "RR": {"sprung_mass": 281, "wheel_rate": 40,
           "targets": {"knee": 0.06, "bump": {"low": 0.6, "high": 0.3},
                       "rebound": {"low": 0.8, "high": 0.45}}}
  },
  "targets": {"knee": 0.05, "bump": {"low": 0.7, "high": 0.35},
              "rebound": {"low": 0.9, "high": 0.5, "source": "track test"}}
}
)";

// LF has all three numbers but no targets, hence the nullopt. LR has neither a tyre rate nor
// targets: its tyre rate stays empty and targetsOf falls back to the car's, while RR gets its own
// block.
TEST(CarFile, ReadsEveryCornerAndTheTargets) {
    const Car car = parseCar(exampleText);
    EXPECT_EQ(car.units, UnitSystem::SI);
    EXPECT_EQ(car.corner(Corner::LF), (CornerSpec{250, 30, 250.0, std::nullopt}));
    EXPECT_EQ(car.corner(Corner::RF).sprungMass, 252.5);
    EXPECT_FALSE(car.corner(Corner::LR).tyreRate);
    EXPECT_EQ(car.targets, (DampingTargets{0.05, {0.7, 0.35}, {0.9, 0.5}}));
    EXPECT_EQ(car.targetsOf(Corner::LR), car.targets);
    EXPECT_EQ(car.targetsOf(Corner::RR), (DampingTargets{0.06, {0.6, 0.3}, {0.8, 0.45}}));
}

TEST(CarFile, SavedAgainItKeepsWhatTheProgramDoesNotKnow) {
    // The second argument is the earlier text, from which the unknown keys are taken; the Car has
    // no place for them.
    const std::string text = carFileText(parseCar(exampleText), exampleText);
    EXPECT_EQ(parseCar(text), parseCar(exampleText));
    EXPECT_THAT(text, HasSubstr("\"note\": \"Spa setup, dry\""));
    EXPECT_THAT(text, HasSubstr("\"pressure_bar\": 1.8"));
    EXPECT_THAT(text, HasSubstr("\"source\": \"track test\""));
    // The comma in the pattern matters: "250.0," would not match it.
    EXPECT_THAT(text, HasSubstr("\"sprung_mass\": 250,"));  // as written, not 250.0
    // In the order written: units, note, corners, targets.
    EXPECT_LT(text.find("\"note\""), text.find("\"corners\""));
    // rfind finds the last "targets", the car's shared block, because RR has a key of the same
    // name inside "corners".
    EXPECT_LT(text.find("\"corners\""), text.rfind("\"targets\""));
    EXPECT_EQ(text.back(), '\n');
}

// Covers the three kinds of edit against an old text: a changed number, keys that must disappear
// (LF's tyre rate, RR's targets) and a block that the old text lacks (LR's targets).
TEST(CarFile, ChangesAreWrittenAndWhatIsGoneIsLeftOut) {
    Car car = parseCar(exampleText);
    car.corner(Corner::LF).sprungMass = 255.25;
    car.corner(Corner::LF).tyreRate.reset();
    car.corner(Corner::RR).targets.reset();
    car.corner(Corner::LR).targets = DampingTargets{0.04, {0.65, 0.3}, {0.85, 0.4}};
    const std::string text = carFileText(car, exampleText);
    // This also proves the removals: if the old text's tyre_rate of 250 were carried over for LF,
    // the car read back would differ.
    EXPECT_EQ(parseCar(text), car);
    EXPECT_THAT(text, HasSubstr("\"sprung_mass\": 255.25"));
    EXPECT_THAT(text, HasSubstr("\"pressure_bar\": 1.8"));
    // With no text to keep: a file of its own that reads back to the car.
    EXPECT_EQ(parseCar(carFileText(car)), car);
    EXPECT_EQ(parseCar(carFileText(carInUnits(car, UnitSystem::US))).units, UnitSystem::US);
}

// The example with `from` replaced by `to` (the first place only).
std::string changed(const std::string& from, const std::string& to) {
    // Callers must choose `from` so that its first match is the intended place. If it is not
    // found, the check reports it and replace then throws out_of_range, which ends the test.
    std::string text = exampleText;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

TEST(CarFile, ErrorsNameTheKeyAndLoadNothing) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The patterns rely on punctuation to reach one corner. "wheel_rate": 40 with a closing brace
    // is LR, since RR's is followed by a comma, and "high": 0.3 with its brace is RR's bump, since
    // the shared value is 0.35. Renaming the shared targets leaves LF, RF and LR without any, and
    // the message names LF. The 100 nested brackets exceed the 64 levels allowed, and 1e999 is
    // beyond the range of a double.
    const Case cases[] = {
        {changed("\"sprung_mass\": 250", "\"sprung_mass\": -250"),
         "corners.LF.sprung_mass must be above 0, not -250."},
        {changed("\"sprung_mass\": 250,", ""), "corners.LF.sprung_mass is missing."},
        {changed("\"wheel_rate\": 40}", "\"wheel_rate\": 0}"),
         "corners.LR.wheel_rate must be above 0, not 0."},
        {changed("\"tyre_rate\": 250,", "\"tyre_rate\": \"stiff\","),
         "corners.LF.tyre_rate must be a number, not \"stiff\"."},
        {changed("\"wheel_rate\": 30,", "\"wheel_rate\": true,"),
         "corners.LF.wheel_rate must be a number, not true."},
        {changed("\"low\": 0.7", "\"low\": 5.5"),
         "targets.bump.low must be a damping ratio from 0 to 5, not 5.5."},
        {changed("\"high\": 0.3}", "\"high\": -0.1}"),
         "corners.RR.targets.bump.high must be a damping ratio from 0 to 5, not -0.1."},
        {changed("\"knee\": 0.05", "\"knee\": 0"), "targets.knee must be above 0, not 0."},
        {changed("\"rebound\": {\"low\": 0.9", "\"rebound\": [0.9"), "The text is not valid JSON"},
        {changed("\"rebound\": {\"low\": 0.9, \"high\": 0.5, \"source\": \"track test\"}",
                 "\"rebound\": 0.9"),
         "targets.rebound must be an object ({...}), not 0.9."},
        {changed("\"LR\":", "\"FL\": {}, \"LR\":"),
         "corners.FL is not a corner: the corners are LF, RF, LR and RR."},
        {changed("\"units\": \"si\"", "\"units\": \"metric\""),
         "units must be \"si\" or \"us\", not \"metric\"."},
        {changed("\"units\": \"si\",", ""), "units is missing"},
        {changed("\"RF\": {\"sprung_mass\": 252.5, \"wheel_rate\": 30, \"tyre_rate\": 250},", ""),
         "corners.RF is missing."},
        {changed("\"targets\": {\"knee\": 0.05", "\"shared\": {\"knee\": 0.05"),
         "targets is missing, and corners.LF has no targets of its own."},
        {"[1, 2]", "The text must be one JSON object ({...}), not an array."},
        {std::string(100, '[') + std::string(100, ']'), "nested deeper than 64 levels"},
        {"{\"units\": \"si\", \"corners\": {\"LF\": {\"sprung_mass\": 1e999}}}",
         "The text is not valid JSON: number overflow parsing '1e999'."},
    };
    // The messages are matched as parts, so an entry may give only the words that matter, such as
    // "units is missing".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_THAT(testing::errorOf([&] { parseCar(c.text); }), HasSubstr(c.message));
    }
}

TEST(CarFile, ReadNamesTheFile) {
    testing::TempFolder folder;
    const fs::path file = folder / "car.json";
    // The first "wheel_rate": 30 belongs to LF, which is why the message below names that corner.
    // The unnamed stream closes at the semicolon, so the text is complete before it is read.
    std::ofstream(file) << changed("\"wheel_rate\": 30,", "\"wheel_rate\": -30,");
    // Compared whole, unlike the table above: readCarFile puts the file's name before the parser's
    // message and "Nothing was loaded." after it.
    EXPECT_EQ(testing::errorOf([&] { readCarFile(file); }),
              "The car file \"" + file.string() +
                  "\" cannot be loaded: corners.LF.wheel_rate must be above 0, not -30. Nothing "
                  "was loaded.");
    EXPECT_THAT(testing::errorOf([&] { readCarFile(folder / "none.json"); }),
                HasSubstr("none.json"));
}

TEST(CarFile, SavedAllOrNothing) {
    testing::TempFolder folder;
    const fs::path file = folder / "car.json";
    std::ofstream(file) << exampleText;
    // CarFile carries the text along with the car, so the save below can hand it back and keep the
    // unknown keys.
    CarFile read = readCarFile(file);
    read.car.corner(Corner::RF).wheelRate = 32.5;
    writeCarFile(file, read.car, read.text);
    EXPECT_EQ(readCarFile(file).car, read.car);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);  // no temporary left

    // Written through a link, which stays; a circle of links is refused and nothing written.
    fs::create_symlink("car.json", folder / "link.json");
    // The file still holds RF's wheel rate of 32.5 and this writes the example's 30, so the
    // comparison below passes only if the save reached car.json through the link.
    writeCarFile(folder / "link.json", parseCar(exampleText));
    EXPECT_TRUE(fs::is_symlink(folder / "link.json"));
    EXPECT_EQ(readCarFile(file).car, parseCar(exampleText));
    // Creating a link does not need its target to exist, so a.json can point to b.json before the
    // next line makes it.
    fs::create_symlink("b.json", folder / "a.json");
    fs::create_symlink("a.json", folder / "b.json");
    EXPECT_THAT(testing::errorOf([&] { writeCarFile(folder / "a.json", read.car); }),
                HasSubstr("could not be saved to \"" + (folder / "a.json").string() +
                          "\": its symbolic links lead round in a circle."));
    // The folder "no" does not exist, and the save must report that instead of creating it.
    EXPECT_THAT(testing::errorOf([&] { writeCarFile(folder / "no" / "car.json", read.car); }),
                HasSubstr("The car could not be saved to"));
    // The four entries are car.json, link.json, a.json and b.json, so the two refused saves left
    // neither a temporary file nor a new folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 4);
}

}  // namespace
}  // namespace kav
