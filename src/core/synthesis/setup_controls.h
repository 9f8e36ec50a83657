#pragma once

// The twelve set-up controls of the main window, once: the eight popups that choose the
// valves, springs and adjuster positions and the four fields typed as text. The main window
// builds them from this table, Plot and Save read them through it, Load sets them through it,
// and the set-up file and its item lists are read and written in its order, so the GUI and
// kavplm-curve cannot drift apart.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kav {

// A popup menu's choice: its 1-based position and the text of the item.
struct PopupChoice {
    int position = 1;
    std::string item;
};

// The twelve set-up controls of the main window, as the user left them.
struct DamperSetup {
    PopupChoice compressionValve;
    PopupChoice compressionSpring;
    PopupChoice lsc;  // low-speed compression adjuster: item text is the click number
    PopupChoice hsc;
    PopupChoice reboundValve;
    PopupChoice reboundSpring;
    PopupChoice lsr;
    PopupChoice hsr;
    std::string motionRatio;  // texts exactly as typed
    std::string internalShaft;
    std::string externalShaft;
    std::string piston;
};

// The main window's layout file (in the working folder, with ".mat"): it lists the popups'
// items.
inline constexpr const char* mainWindowLayout = "kavplm_interface_v20CT";

// One set-up popup.
struct SetupPopupControl {
    const char* tag;           // the control's tag ("CompressionValve")
    const char* layoutItems;   // the layout-file variable listing its items ("mat20")
    const char* fileVariable;  // the set-up file variable of its position ("cvalvevalue")
    int initialPosition;       // selected at start-up; the layout must list that many items
    bool mayBeMissing;         // older set-up files lack it: Load keeps the earlier value
    PopupChoice DamperSetup::*choice;
};

// One typed set-up field.
struct SetupFieldControl {
    const char* tag;           // the control's tag ("motionratio")
    const char* fileVariable;  // the set-up file variable of its text ("mrstr")
    const char* initialText;   // shown at start-up
    const char* meaning;       // what it holds, for messages ("the motion ratio")
    bool mayBeMissing;         // older set-up files lack it: Load keeps the earlier value
    std::string DamperSetup::*text;
};

// In the order the set-up file holds them.
inline constexpr std::array<SetupPopupControl, 8> setupPopups{{
    {"CompressionValve", "mat20", "cvalvevalue", 3, false, &DamperSetup::compressionValve},
    {"CompressionSpring", "mat14", "cspringvalue", 2, false, &DamperSetup::compressionSpring},
    {"LSC", "mat3", "cbleedvalue", 31, true, &DamperSetup::lsc},
    {"HSC", "mat2", "chighvalue", 11, false, &DamperSetup::hsc},
    {"ReboundValve", "mat21", "rvalvevalue", 3, false, &DamperSetup::reboundValve},
    {"ReboundSpring", "mat15", "rspringvalue", 2, false, &DamperSetup::reboundSpring},
    {"LSR", "mat4", "rbleedvalue", 31, false, &DamperSetup::lsr},
    {"HSR", "mat5", "rhighvalue", 11, false, &DamperSetup::hsr},
}};

// In the order the set-up file holds them, after the popups.
inline constexpr std::array<SetupFieldControl, 4> setupFields{{
    {"motionratio", "mrstr", "1", "the motion ratio", true, &DamperSetup::motionRatio},
    {"internalshaft", "internalstr", "12", "the internal shaft diameter", false,
     &DamperSetup::internalShaft},
    {"externalshaft", "externalstr", "12", "the external shaft diameter", false,
     &DamperSetup::externalShaft},
    {"piston", "pistonstr", "36", "the piston diameter", false, &DamperSetup::piston},
}};

// Something per set-up popup, in the order of `setupPopups`.
template <typename T>
using PerSetupPopup = std::array<T, setupPopups.size()>;

// The row of the popup or field tagged `tag`; a tag that is not in the table does not compile
// where it is looked up at compile time.
consteval const SetupPopupControl& setupPopup(std::string_view tag) {
    for (const SetupPopupControl& row : setupPopups) {
        if (std::string_view(row.tag) == tag) {
            return row;
        }
    }
    throw std::logic_error("not a set-up popup");
}
consteval const SetupFieldControl& setupField(std::string_view tag) {
    for (const SetupFieldControl& row : setupFields) {
        if (std::string_view(row.tag) == tag) {
            return row;
        }
    }
    throw std::logic_error("not a set-up field");
}

}  // namespace kav
