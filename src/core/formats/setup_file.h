#pragma once

// Damper set-up files: MAT-files (Level 5) holding the twelve set-up controls of the main
// window in the order of `setupPopups` and `setupFields` (core/setup_controls.h): the selected
// positions (1-based, doubles 1x1) of the eight popups, then the texts (char 1xn) of the four
// fields, each under its file variable (`cvalvevalue` ... `rhighvalue`, `mrstr`,
// `internalstr`, `externalstr`, `pistonstr`). A file may also carry a dynamometer run
// `ShockData`.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/numeric.h"
#include "core/synthesis/setup_controls.h"

namespace kav {

// A dynamometer run: `Speed_1.Velocity.Data` and `Speed_1.Force.Data` of a `ShockData`
// variable, equally long.
struct ShockData {
    Vector velocity;
    Vector force;
};

// What "load" takes from a set-up file: the positions and texts of the twelve controls (the
// popups' item texts are left empty: they come from the layout file) and the dynamometer run.
// A variable that may be missing (`cbleedvalue`, `mrstr`) and is missing is listed in
// `lacking`, and its control in `setup` keeps its default.
struct LoadedSetup {
    DamperSetup setup;
    std::vector<std::string> lacking;  // file variables
    std::optional<ShockData> shockData;

    bool lacks(std::string_view fileVariable) const;
};

// The number of items in each of the eight popups, in the order of `setupPopups`, which
// bounds the positions a file may hold.
using PopupItemCounts = PerSetupPopup<std::size_t>;

// The file name a user typed, with ".mat" added when it has no extension at all
// ("setup" -> "setup.mat"; "setup.mat", "setup.MAT" and "run.v2" are kept as typed).
std::filesystem::path withMatExtension(const std::filesystem::path& typed);

// Writes the twelve variables, in order, to `path`, replacing a file of that name. The file
// is complete under a temporary name in the same folder before it takes the name, so a failed
// save leaves an existing file as it was. Throws kav::Error naming the file. (In the library
// kavplm_mat_writer, with the MAT-file writing.)
// Only the popups' positions are written, not their item texts.
void writeSetupFile(const std::filesystem::path& path, const DamperSetup& setup);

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
// in the same message. The result lacks nothing.
LoadedSetup readSetupFile(const std::filesystem::path& path, const PopupItemCounts& itemCounts,
                          const SetupFallback& fallback);

}  // namespace kav
