#include "core/formats/setup_items.h"

#include <cstddef>
#include <optional>

#include "core/error.h"

namespace kav {

namespace {

std::vector<std::string> itemList(const mat::File& layout, const char* variable,
                                  const char* popup) {
    const mat::Value& v = layout.get(variable);
    if (!v.isCell() && !v.isChar()) {
        throw Error("The layout file " + layout.path().string() + " is not usable: " + variable +
                    " (the items of \"" + popup + "\") should be a list of texts, not a " +
                    v.summary() + ".");
    }
    try {
        return v.textList();
    } catch (const Error& e) {
        throw Error("The layout file " + layout.path().string() + " is not usable: " + variable +
                    " (the items of \"" + popup + "\"): " + e.what());
    }
}

PopupChoice choice(const std::vector<std::string>& items, int position, const char* popup,
                   const std::filesystem::path& file) {
    if (position < 1 || std::size_t(position) > items.size()) {
        throw Error("The damper set-up file " + file.string() + " selects position " +
                    std::to_string(position) + " in \"" + popup + "\", which has " +
                    std::to_string(items.size()) + " items.");
    }
    return {position, items[std::size_t(position - 1)]};
}

template <typename T>
const T& required(const std::optional<T>& value, const char* variable, const char* meaning,
                  const std::filesystem::path& file) {
    if (!value) {
        throw Error("The damper set-up file " + file.string() + " holds no " + variable + " (" +
                    meaning + "): the damper cannot be computed without it.");
    }
    return *value;
}

}  // namespace

SetupPopupItems SetupPopupItems::fromLayout(const mat::File& layout) {
    SetupPopupItems items;
    items.compressionValve = itemList(layout, "mat20", "CompressionValve");
    items.compressionSpring = itemList(layout, "mat14", "CompressionSpring");
    items.lsc = itemList(layout, "mat3", "LSC");
    items.hsc = itemList(layout, "mat2", "HSC");
    items.reboundValve = itemList(layout, "mat21", "ReboundValve");
    items.reboundSpring = itemList(layout, "mat15", "ReboundSpring");
    items.lsr = itemList(layout, "mat4", "LSR");
    items.hsr = itemList(layout, "mat5", "HSR");
    return items;
}

SetupPopupItems SetupPopupItems::load(const std::filesystem::path& layoutFile) {
    return fromLayout(mat::File::read(layoutFile));
}

PopupItemCounts SetupPopupItems::counts() const {
    return {compressionValve.size(), compressionSpring.size(), lsc.size(), hsc.size(),
            reboundValve.size(),     reboundSpring.size(),     lsr.size(), hsr.size()};
}

BranchPopups SetupPopupItems::branch(DamperBranch which) const {
    if (which == DamperBranch::compression) {
        return {compressionValve, compressionSpring, hsc, lsc};
    }
    return {reboundValve, reboundSpring, hsr, lsr};
}

DamperSetup damperSetup(const LoadedSetup& s, const SetupPopupItems& items,
                        const std::filesystem::path& file) {
    const int lscPosition = required(s.cbleedvalue, "cbleedvalue", "the position in \"LSC\"", file);
    const std::string& motionRatio =
        required(s.mrstr, "mrstr", "the text of the motion ratio", file);
    DamperSetup d;
    d.compressionValve = choice(items.compressionValve, s.cvalvevalue, "CompressionValve", file);
    d.compressionSpring =
        choice(items.compressionSpring, s.cspringvalue, "CompressionSpring", file);
    d.lsc = choice(items.lsc, lscPosition, "LSC", file);
    d.hsc = choice(items.hsc, s.chighvalue, "HSC", file);
    d.reboundValve = choice(items.reboundValve, s.rvalvevalue, "ReboundValve", file);
    d.reboundSpring = choice(items.reboundSpring, s.rspringvalue, "ReboundSpring", file);
    d.lsr = choice(items.lsr, s.rbleedvalue, "LSR", file);
    d.hsr = choice(items.hsr, s.rhighvalue, "HSR", file);
    d.motionRatio = motionRatio;
    d.internalShaft = s.internalstr;
    d.externalShaft = s.externalstr;
    d.piston = s.pistonstr;
    return d;
}

DamperSetup readDamperSetup(const std::filesystem::path& file, const SetupPopupItems& items) {
    return damperSetup(readSetupFile(file, items.counts()), items, file);
}

}  // namespace kav
