#pragma once

// Damper set-up files: MAT-files (Level 5) holding the twelve set-up controls of the main
// window, in this order: the selected positions (1-based, doubles 1x1) of the popups
// "CompressionValve", "CompressionSpring", "LSC", "HSC", "ReboundValve", "ReboundSpring",
// "LSR", "HSR" as `cvalvevalue`, `cspringvalue`, `cbleedvalue`, `chighvalue`, `rvalvevalue`,
// `rspringvalue`, `rbleedvalue`, `rhighvalue`, then the texts (char 1xn) of the fields
// "motionratio", "internalshaft", "externalshaft", "piston" as `mrstr`, `internalstr`,
// `externalstr`, `pistonstr`. A file may also carry a dynamometer run `ShockData`.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "core/numeric.h"

namespace kav {

// The twelve set-up values as "save" writes them: popup positions and typed texts.
struct SetupFileValues {
    // Selected positions in the popups' item lists, counted from 1.
    int cvalvevalue = 0;
    int cspringvalue = 0;
    int cbleedvalue = 0;
    int chighvalue = 0;
    int rvalvevalue = 0;
    int rspringvalue = 0;
    int rbleedvalue = 0;
    int rhighvalue = 0;
    // Texts as typed: motion ratio, internal shaft, external shaft and piston diameter.
    std::string mrstr;
    std::string internalstr;
    std::string externalstr;
    std::string pistonstr;
};

// A dynamometer run: `Speed_1.Velocity.Data` and `Speed_1.Force.Data` of a `ShockData`
// variable, equally long.
struct ShockData {
    Vector velocity;
    Vector force;
};

// What "load" takes from a set-up file. `cbleedvalue` and `mrstr` may be missing from a file;
// the caller then keeps the values it has (or refuses when it has none).
struct LoadedSetup {
    int cvalvevalue = 0;
    int cspringvalue = 0;
    std::optional<int> cbleedvalue;
    int chighvalue = 0;
    int rvalvevalue = 0;
    int rspringvalue = 0;
    int rbleedvalue = 0;
    int rhighvalue = 0;
    std::optional<std::string> mrstr;
    std::string internalstr;
    std::string externalstr;
    std::string pistonstr;
    std::optional<ShockData> shockData;
};

// The number of items in each of the eight popups, which bounds the positions a file may
// hold.
struct PopupItemCounts {
    std::size_t compressionValve = 0;
    std::size_t compressionSpring = 0;
    std::size_t lsc = 0;
    std::size_t hsc = 0;
    std::size_t reboundValve = 0;
    std::size_t reboundSpring = 0;
    std::size_t lsr = 0;
    std::size_t hsr = 0;
};

// The file name a user typed, with ".mat" added when it has no extension at all
// ("setup" -> "setup.mat"; "setup.mat", "setup.MAT" and "run.v2" are kept as typed).
std::filesystem::path withMatExtension(const std::filesystem::path& typed);

// Writes the twelve variables, in order, to `path`, replacing a file of that name. The file
// is complete under a temporary name in the same folder before it takes the name, so a failed
// save leaves an existing file as it was. Throws kav::Error naming the file. (In the library
// kavplm_mat_writer, with the MAT-file writing.)
void writeSetupFile(const std::filesystem::path& path, const SetupFileValues& setup);

// Reads a set-up file, all or nothing: every variable is checked before anything is
// returned. Positions must be whole numbers within their popup's item list (numbers stored in
// another numeric class are accepted), texts char rows (an empty char array is the empty
// text), `ShockData` when present a struct with two equally long numeric vectors. A file that
// is not a readable MAT-file, or fails any check, throws one kav::Error that names the file
// and lists every problem.
LoadedSetup readSetupFile(const std::filesystem::path& path, const PopupItemCounts& itemCounts);

// What "load" uses for `cbleedvalue` and `mrstr` when a file lacks them: the values of the
// last Plot, save or load; none right after start-up.
struct SetupFallback {
    std::optional<int> cbleedvalue;
    std::optional<std::string> mrstr;
};

// readSetupFile for "load": a file lacking `cbleedvalue` or `mrstr` takes the fallback, and one
// lacking it while the fallback has no value either is refused with the file's other problems
// in the same message. The result always holds `cbleedvalue` and `mrstr`.
LoadedSetup readSetupFile(const std::filesystem::path& path, const PopupItemCounts& itemCounts,
                          const SetupFallback& fallback);

}  // namespace kav
