// The Car window's texts of a car: what a person typed becomes the car in its own units, the
// numbers left alone stay exact, and the targets go where the corner takes them from.

#include "core/formats/car_fields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/error.h"
#include "core/formats/car_file.h"

namespace kav {
namespace {

// LF has targets of its own; the others share the car's.
constexpr const char* carText = R"({"units": "si",
 "corners": {"LF": {"sprung_mass": 300, "wheel_rate": 30, "tyre_rate": 250,
                    "targets": {"knee": 0.04, "bump": {"low": 0.6, "high": 0.3},
                                "rebound": {"low": 0.8, "high": 0.4}}},
             "RF": {"sprung_mass": 250, "wheel_rate": 30, "tyre_rate": 250},
             "LR": {"sprung_mass": 220, "wheel_rate": 25},
             "RR": {"sprung_mass": 220, "wheel_rate": 25}},
 "targets": {"knee": 0.05, "bump": {"low": 0.7, "high": 0.35},
             "rebound": {"low": 0.9, "high": 0.5}}})";

TEST(CarFields, AFieldTypedInImperialChangesOnlyItsNumberInTheCarsUnits) {
    const Car car = parseCar(carText);
    CarFieldTexts typed = carShown(car, UnitSystem::US, Corner::RF).fields;
    typed.corners[std::size_t(Corner::RF)].sprungMass = std::string("600");  // lb
    typed.corners[std::size_t(Corner::LR)].tyreRate =
        std::string("1000");                // lb/in, a tyre where none was
    typed.targets.knee = std::string("3");  // in/s, the shared knee
    const Car changed = carOfTypedFields(car, UnitSystem::US, Corner::RF, typed);

    EXPECT_DOUBLE_EQ(changed.corner(Corner::RF).sprungMass, 600 * massFactor(UnitSystem::US));
    EXPECT_DOUBLE_EQ(*changed.corner(Corner::LR).tyreRate,
                     1000 * rateFactor(UnitSystem::US) / 1000);
    EXPECT_DOUBLE_EQ(changed.targets->knee, 3 * velocityFactor(UnitSystem::US));
    Car expected = car;
    expected.corner(Corner::RF).sprungMass = changed.corner(Corner::RF).sprungMass;
    expected.corner(Corner::LR).tyreRate = changed.corner(Corner::LR).tyreRate;
    expected.targets->knee = changed.targets->knee;
    EXPECT_EQ(changed, expected);  // every other number exactly as read
}

TEST(CarFields, TheTargetsOfACornerWithItsOwnAreTypedIntoItsOwn) {
    const Car car = parseCar(carText);
    CarFieldTexts typed = carShown(car, UnitSystem::SI, Corner::LF).fields;
    EXPECT_EQ(typed.targets.knee, "0.04");
    typed.targets.bumpLow = std::string("0.65");
    typed.corners[std::size_t(Corner::LF)].tyreRate = std::string(" ");  // emptied: a rigid tyre
    const Car changed = carOfTypedFields(car, UnitSystem::SI, Corner::LF, typed);
    EXPECT_EQ(changed.corner(Corner::LF).targets->bump.low, 0.65);
    EXPECT_EQ(changed.targets, car.targets);
    EXPECT_FALSE(changed.corner(Corner::LF).tyreRate.has_value());
}

TEST(CarFields, AWrongTextNamesItsField) {
    const Car car = parseCar(carText);
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {{"1,5", "Rebound high ratio: \"1,5\" is not a number"},
                 {"-0.5", "targets.rebound.high must be a damping ratio"}};
    for (const auto& c : cases) {
        CarFieldTexts typed = carShown(car, UnitSystem::SI, Corner::RF).fields;
        typed.targets.reboundHigh = std::string(c.typed);
        try {
            carOfTypedFields(car, UnitSystem::SI, Corner::RF, typed);
            ADD_FAILURE() << c.typed;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
        }
    }
}

}  // namespace
}  // namespace kav
