#pragma once

// A set-up file turned back into a damper: the popup positions it stores become the items
// of the main window's popups, as the main window's layout file lists them. A set-up file
// only means something together with those item lists.

#include <filesystem>
#include <string>
#include <vector>

#include "core/analysis/setup_finder.h"
#include "core/formats/setup_file.h"
#include "core/matfile/matfile.h"
#include "core/synthesis/damper_synthesis.h"
#include "core/synthesis/setup_controls.h"

namespace kav {

// The item lists of the eight set-up popups of the main window, in the order of
// `setupPopups`, each from the layout variable the table names.
struct SetupPopupItems {
    PerSetupPopup<std::vector<std::string>> lists;

    // The main window's layout file in the working folder: "kavplm_interface_v20CT.mat".
    static std::string layoutFileName();

    // Takes the eight lists from a layout file. Throws kav::Error naming the file and the
    // variable that is missing or is not a list of texts.
    static SetupPopupItems fromLayout(const mat::File& layout);
    static SetupPopupItems load(const std::filesystem::path& layoutFile);

    PopupItemCounts counts() const;

    // The four popups of one branch, for the set-up finder.
    BranchPopups branch(DamperBranch which) const;
};

// The damper of a loaded set-up file: every popup position with the text of its item, and
// the four typed texts as stored. `file` names the set-up file in messages. Throws
// kav::Error when the file lacks `cbleedvalue` or `mrstr` (without them the damper is not
// known) or when a position lies outside its item list.
DamperSetup damperSetup(const LoadedSetup& loaded, const SetupPopupItems& items,
                        const std::filesystem::path& file);

// Reads a set-up file against the item lists (readSetupFile) and returns its damper.
DamperSetup readDamperSetup(const std::filesystem::path& file, const SetupPopupItems& items);

}  // namespace kav
