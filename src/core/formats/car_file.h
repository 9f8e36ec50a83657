#pragma once

// Car files: the car's four corners and its damping targets as plain UTF-8 JSON that a
// person can read and edit:
//
//   {"units": "si",
//    "corners": {"LF": {"sprung_mass": 250, "wheel_rate": 30, "tyre_rate": 250}, "RF": {...},
//                "LR": {...}, "RR": {...}},
//    "targets": {"knee": 0.05, "bump": {"low": 0.7, "high": 0.35},
//                "rebound": {"low": 0.9, "high": 0.5}}}
//
// "si": masses in kg, rates in N/mm, the knee in m/s; "us": lb, lb/in and in/s. "tyre_rate"
// may be left out (a rigid tyre). A corner may hold its own "targets", which replace the
// shared ones for it; the shared "targets" may be left out when every corner has its own.
// Keys the program does not know are kept when the file is saved again.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/analysis/car.h"

namespace kav {

// A car as read, with the text it was read from: saving it again keeps that text's other
// keys and its key order.
struct CarFile {
    Car car;
    std::string text;
};

// The car of a car file's text, all or nothing. Throws kav::Error with one message naming
// the key that is wrong and why ("corners.LF.sprung_mass must be above 0, not -250."): text
// that is not JSON, a missing or wrongly typed value, a mass, rate or knee not above 0, a
// ratio outside 0 to 5, a corner other than LF, RF, LR and RR, a corner left out, a corner
// without targets.
Car parseCar(std::string_view text);

// readFileBytes and parseCar; the message names the file.
CarFile readCarFile(const std::filesystem::path& path);

// The text of a car file for `car`, with the other keys of `original` (a car file's text, or
// empty) kept where they were; a number that is unchanged stays as written. Two spaces of
// indent, a line feed at the end.
std::string carFileText(const Car& car, std::string_view original = {});

// Writes carFileText to `path` all or nothing (a temporary file renamed over it: a failed
// save leaves a file already there as it was). Throws kav::Error naming the file.
void writeCarFile(const std::filesystem::path& path, const Car& car,
                  std::string_view original = {});

}  // namespace kav
