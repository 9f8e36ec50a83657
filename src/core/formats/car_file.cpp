/*
 * Turns the JSON text of a car file into a checked Car, and a Car back into text. Reading parses
 * the whole text, then walks down from the document through the corners to their targets, handing
 * the dotted key along so that an error can name the exact place. Writing starts from the document
 * of the original text and sets or erases only the keys known here. Nothing is remembered between
 * calls, so a caller that wants the other keys kept must pass back the text that readCarFile gave
 * it.
 */
#include "core/formats/car_file.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/error.h"
#include "core/file_bytes.h"
#include "core/whole_file.h"

namespace kav {

namespace {

// Ordered: a file saved again keeps its keys in the order the person wrote them.
using Json = nlohmann::ordered_json;

// Deeper nesting than any car file needs is refused before it costs stack.
constexpr int deepestNesting = 64;

const char* unitsName(UnitSystem units) {
    return units == UnitSystem::SI ? "si" : "us";
}

// A value as a message quotes it: a number as written, a text in quotes, else its kind.
std::string shownValue(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string: {
            std::string text(1, '"');  // built in steps: GCC 12 misreads "\"" + text (-Wrestrict)
            text += quoteExcerpt(value.get_ref<const std::string&>());
            return text += '"';
        }
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        default:
            return quoteExcerpt(value.dump());
    }
}

// Adds the closing full stop, so `what` must come without one: wrong("corners", "is missing")
// throws "corners is missing.". Being noreturn, it lets callers use a pointer right after their
// null check and lets unitsAt end without a return.
[[noreturn]] void wrong(const std::string& key, const std::string& what) {
    throw Error(key + " " + what + ".");
}

const Json& objectAt(const Json& value, const std::string& key) {
    if (!value.is_object()) {
        wrong(key, "must be an object ({...}), not " + shownValue(value));
    }
    return value;
}

// Null means the key is absent. A key written with the value null still gives a pointer, so
// "tyre_rate": null is refused as not a number instead of counting as left out.
const Json* memberOf(const Json& object, const char* name) {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

enum class Rule { aboveZero, ratio };

double numberAt(const Json& object, const std::string& parent, const char* name, Rule rule) {
    const std::string key = parent.empty() ? name : parent + "." + name;
    const Json* value = memberOf(object, name);
    if (value == nullptr) {
        wrong(key, "is missing");
    }
    if (!value->is_number()) {
        wrong(key, "must be a number, not " + shownValue(*value));
    }
    const double x = value->get<double>();
    // Zero is refused here, and the negated test also catches a value for which the comparison is
    // false, as with NaN.
    if (rule == Rule::aboveZero && !(x > 0.0 && std::isfinite(x))) {
        wrong(key, "must be above 0, not " + shownValue(*value));
    }
    // Both ends are allowed: 0 and 5 pass, -0.1 and 5.1 do not.
    if (rule == Rule::ratio && !(x >= 0.0 && x <= 5.0)) {
        wrong(key, "must be a damping ratio from 0 to 5, not " + shownValue(*value));
    }
    return x;
}

RatioPair ratiosAt(const Json& targets, const std::string& parent, const char* name) {
    const std::string key = parent + "." + name;
    const Json* value = memberOf(targets, name);
    if (value == nullptr) {
        wrong(key, "is missing");
    }
    const Json& pair = objectAt(*value, key);
    return {numberAt(pair, key, "low", Rule::ratio), numberAt(pair, key, "high", Rule::ratio)};
}

// Only an absent key gives nullopt. A block that is there must be complete, so a corner cannot
// take its knee from its own targets and its bump from the shared ones.
std::optional<DampingTargets> targetsAt(const Json& object, const std::string& parent) {
    const Json* value = memberOf(object, "targets");
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::string key = parent.empty() ? "targets" : parent + ".targets";
    const Json& t = objectAt(*value, key);
    return DampingTargets{numberAt(t, key, "knee", Rule::aboveZero), ratiosAt(t, key, "bump"),
                          ratiosAt(t, key, "rebound")};
}

CornerSpec cornerAt(const Json& value, const std::string& key) {
    const Json& c = objectAt(value, key);
    CornerSpec values;
    values.sprungMass = numberAt(c, key, "sprung_mass", Rule::aboveZero);
    values.wheelRate = numberAt(c, key, "wheel_rate", Rule::aboveZero);
    if (memberOf(c, "tyre_rate") != nullptr) {
        values.tyreRate = numberAt(c, key, "tyre_rate", Rule::aboveZero);
    }
    values.targets = targetsAt(c, key);
    return values;
}

UnitSystem unitsAt(const Json& document) {
    const Json* value = memberOf(document, "units");
    if (value == nullptr) {
        wrong("units", "is missing (\"si\" for kg, N/mm and m/s; \"us\" for lb, lb/in and in/s)");
    }
    if (value->is_string() && value->get_ref<const std::string&>() == "si") {
        return UnitSystem::SI;
    }
    if (value->is_string() && value->get_ref<const std::string&>() == "us") {
        return UnitSystem::US;
    }
    wrong("units", "must be \"si\" or \"us\", not " + shownValue(*value));
}

void readCorners(const Json& document, Car& car) {
    const Json* value = memberOf(document, "corners");
    if (value == nullptr) {
        wrong("corners", "is missing");
    }
    const Json& corners = objectAt(*value, "corners");
    for (const auto& [name, corner] : corners.items()) {
        // Wrong names are looked for before absent corners, so that "FL" typed for "LF" is
        // reported as the unknown name and not as a missing LF.
        if (!cornerOfName(name)) {
            wrong("corners." + quoteExcerpt(name),
                  "is not a corner: the corners are LF, RF, LR and RR");
        }
    }
    for (Corner c : allCorners) {
        const std::string key = std::string("corners.") + cornerName(c);
        const Json* corner = memberOf(corners, cornerName(c));
        if (corner == nullptr) {
            wrong(key, "is missing");
        }
        car.corner(c) = cornerAt(*corner, key);
    }
}

Json parsedJson(std::string_view text) {
    // The parser calls this as it goes, so the throw stops it at the first level too deep, before
    // the rest is built. The Error is not a Json::exception and passes the catch below unchanged;
    // returning true keeps the value.
    const Json::parser_callback_t depthCheck = [](int depth, Json::parse_event_t, Json&) {
        if (depth > deepestNesting) {
            throw Error("The text is nested deeper than " + std::to_string(deepestNesting) +
                        " levels, more than a car file holds.");
        }
        return true;
    };
    try {
        return Json::parse(text, depthCheck);
    } catch (const Json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ...", or
        // "[json.exception.out_of_range.406] number overflow parsing '1e999'".
        std::string what = e.what();
        const auto bracket = what.find("] ");
        what = bracket == std::string::npos ? what : what.substr(bracket + 2);
        throw Error("The text is not valid JSON: " + what + ".");
    }
}

}  // namespace

Car parseCar(std::string_view text) {
    const Json document = parsedJson(text);
    if (!document.is_object()) {
        throw Error("The text must be one JSON object ({...}), not " + shownValue(document) + ".");
    }
    Car car;
    car.units = unitsAt(document);
    readCorners(document, car);
    car.targets = targetsAt(document, "");
    // This has to wait until the corners and the shared targets are both read. With no shared
    // targets and own ones for all but RR, the message is "targets is missing, and corners.RR has
    // no targets of its own."
    for (Corner c : allCorners) {
        if (!car.targetsOf(c)) {
            wrong("targets", std::string("is missing, and corners.") + cornerName(c) +
                                 " has no targets of its own");
        }
    }
    return car;
}

CarFile readCarFile(const std::filesystem::path& path) {
    CarFile file;
    file.text = readFileBytes(path);
    try {
        file.car = parseCar(file.text);
    } catch (const Error& e) {
        throw Error("The car file \"" + path.string() + "\" cannot be loaded: " + e.what() +
                    " Nothing was loaded.");
    }
    return file;
}

namespace {

// Sets a number, leaving one that already holds the value as it was written ("250" stays
// "250", not "250.0").
void setNumber(Json& object, const char* name, double value) {
    Json& slot = object[name];
    if (!(slot.is_number() && slot.get<double>() == value)) {
        slot = value;
    }
}

// Puts an empty object in place of anything else, an absent key included. The reference points
// into `object` and may dangle once another key is added there.
Json& objectMember(Json& object, const char* name) {
    Json& slot = object[name];
    if (!slot.is_object()) {
        slot = Json::object();
    }
    return slot;
}

void setTargets(Json& object, const std::optional<DampingTargets>& targets) {
    if (!targets) {
        object.erase("targets");
        return;
    }
    Json& t = objectMember(object, "targets");
    setNumber(t, "knee", targets->knee);
    for (const auto& [name, pair] :
         {std::pair{"bump", targets->bump}, {"rebound", targets->rebound}}) {
        Json& p = objectMember(t, name);
        setNumber(p, "low", pair.low);
        setNumber(p, "high", pair.high);
    }
}

void setCorner(Json& corners, Corner c, const CornerSpec& values) {
    Json& corner = objectMember(corners, cornerName(c));
    setNumber(corner, "sprung_mass", values.sprungMass);
    setNumber(corner, "wheel_rate", values.wheelRate);
    if (values.tyreRate) {
        setNumber(corner, "tyre_rate", *values.tyreRate);
    } else {
        // Without this, a tyre made rigid would get the original text's rate back on the next
        // read.
        corner.erase("tyre_rate");
    }
    setTargets(corner, values.targets);
}

// The original text's document, or a new one when there is none to keep.
Json startingDocument(std::string_view original) {
    // Only the JSON has to parse here, not the car rules, so a text with a bad mass still lends
    // its other keys. A text that does not parse, or is no object, is dropped and the save starts
    // from {}.
    if (!original.empty()) {
        try {
            Json document = parsedJson(original);
            if (document.is_object()) {
                return document;
            }
        } catch (const Error&) {
        }
    }
    return Json::object();
}

}  // namespace

std::string carFileText(const Car& car, std::string_view original) {
    Json document = startingDocument(original);
    document["units"] = unitsName(car.units);
    // ordered_json keeps its members in a vector, so adding a top-level key can move them. The
    // units are therefore set before this reference is taken, and the shared targets after its
    // last use.
    Json& corners = objectMember(document, "corners");
    for (Corner c : allCorners) {
        setCorner(corners, c, car.corner(c));
    }
    setTargets(document, car.targets);
    return document.dump(2) + "\n";
}

void writeCarFile(const std::filesystem::path& path, const Car& car, std::string_view original) {
    replaceFileWithBytes(path, carFileText(car, original), "The car");
}

}  // namespace kav
