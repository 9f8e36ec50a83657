/*
 * Joins the positions of a set-up file with the item texts of the main window's layout file into a
 * DamperSetup that can be computed with. The item lists are loaded first, because their lengths
 * bound the positions readSetupFile accepts. damperSetup then refuses a set-up lacking a variable
 * and looks up the text behind each position. Lists, counts and popup rows share the index order
 * of `setupPopups`.
 */
#include "core/formats/setup_items.h"

#include <cstddef>
#include <optional>

#include "core/error.h"
#include "core/message_text.h"

namespace kav {

namespace {

std::vector<std::string> itemList(const mat::File& layout, const char* variable,
                                  const char* popup) {
    const mat::Value& v = layout.get(variable);
    if (!v.isCell() && !v.isChar()) {
        throw Error("The layout file " + shownPath(layout.path()) + " is not usable: " + variable +
                    " (the items of \"" + popup + "\") should be a list of texts, not a " +
                    v.summary() + ".");
    }
    // A value of the right class can still fail to convert; the rethrow puts the file, variable
    // and popup in front of the cause.
    try {
        return v.textList();
    } catch (const Error& e) {
        throw Error("The layout file " + shownPath(layout.path()) + " is not usable: " + variable +
                    " (the items of \"" + popup + "\"): " + e.what());
    }
}

PopupChoice choice(const std::vector<std::string>& items, int position, const char* popup,
                   const std::filesystem::path& file) {
    // Positions count from 1: with 4 items, 4 gives items[3], while 0 and 5 are refused. Testing
    // for less than 1 first keeps a negative number out of the unsigned cast. An earlier
    // `cbleedvalue` taken as fallback was not compared with the counts when the file was read, so
    // this is where it is bounded.
    if (position < 1 || std::size_t(position) > items.size()) {
        throw Error("The damper set-up file " + shownPath(file) + " selects position " +
                    std::to_string(position) + " in \"" + popup + "\", which has " +
                    std::to_string(items.size()) + " items.");
    }
    return {position, items[std::size_t(position - 1)]};
}

// Without `variable` the damper cannot be computed.
void requirePresent(const LoadedSetup& loaded, const char* variable, const std::string& meaning,
                    const std::filesystem::path& file) {
    // A lacking control keeps its default in `setup`, which would otherwise pass for the file's
    // own choice.
    if (loaded.lacks(variable)) {
        throw Error("The damper set-up file " + shownPath(file) + " holds no " + variable + " (" +
                    meaning + "): the damper cannot be computed without it.");
    }
}

}  // namespace

std::string SetupPopupItems::layoutFileName() {
    return std::string(mainWindowLayout) + ".mat";
}

SetupPopupItems SetupPopupItems::fromLayout(const mat::File& layout) {
    SetupPopupItems items;
    for (std::size_t i = 0; i < setupPopups.size(); ++i) {
        items.lists[i] = itemList(layout, setupPopups[i].layoutItems, setupPopups[i].tag);
    }
    return items;
}

SetupPopupItems SetupPopupItems::load(const std::filesystem::path& layoutFile) {
    // Only the eight item lists are built; the many other controls of the layout are checked.
    mat::Selection lists;
    // The selection has to name each variable that fromLayout asks for, so both loop over the same
    // rows.
    for (const SetupPopupControl& popup : setupPopups) {
        lists.variable(popup.layoutItems);
    }
    return fromLayout(mat::File::read(layoutFile, lists));
}

PopupItemCounts SetupPopupItems::counts() const {
    PopupItemCounts counts{};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        counts[i] = lists[i].size();
    }
    return counts;
}

BranchPopups SetupPopupItems::branch(DamperBranch which) const {
    // Positions in `setupPopups`: valve, spring, low-speed and high-speed adjuster of
    // compression, then the same of rebound.
    static_assert(std::string_view(setupPopups[2].tag) == "LSC" &&
                  std::string_view(setupPopups[7].tag) == "HSR");
    const std::size_t first = which == DamperBranch::compression ? 0 : 4;
    // High speed is handed over before low speed, the reverse of `setupPopups`: lists 0, 1, 3, 2
    // for compression and 4, 5, 7, 6 for rebound.
    return {lists[first], lists[first + 1], lists[first + 3], lists[first + 2]};
}

DamperSetup damperSetup(const LoadedSetup& loaded, const SetupPopupItems& items,
                        const std::filesystem::path& file) {
    for (const SetupPopupControl& row : setupPopups) {
        requirePresent(loaded, row.fileVariable, "the position in \"" + std::string(row.tag) + "\"",
                       file);
    }
    for (const SetupFieldControl& row : setupFields) {
        requirePresent(loaded, row.fileVariable, "the text of " + std::string(row.meaning), file);
    }
    // The copy brings the field texts along; the loop then replaces each popup's choice with the
    // same position plus its item text.
    DamperSetup d = loaded.setup;
    for (std::size_t i = 0; i < setupPopups.size(); ++i) {
        const SetupPopupControl& row = setupPopups[i];
        d.*row.choice = choice(items.lists[i], (loaded.setup.*row.choice).position, row.tag, file);
    }
    return d;
}

DamperSetup readDamperSetup(const std::filesystem::path& file, const SetupPopupItems& items) {
    // Read without a fallback, so a file lacking `cbleedvalue` or `mrstr` passes the reader and is
    // refused by damperSetup.
    return damperSetup(readSetupFile(file, items.counts()), items, file);
}

}  // namespace kav
