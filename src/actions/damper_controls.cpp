/*
 * Carries the set-up between the main window's controls and a DamperSetup. Each table row pairs a
 * control's tag with a pointer to the DamperSetup member it fills, so reading and setting walk the
 * same rows and cannot disagree about which control belongs to which member.
 */
#include "actions/damper_controls.h"

#include <cstddef>

namespace kav {

DamperSetup readDamperControls(const platform::Controls& c) {
    DamperSetup setup;
    for (const SetupPopupControl& row : setupPopups) {
        setup.*row.choice = {c.position(row.tag), c.selectedItem(row.tag)};
    }
    for (const SetupFieldControl& row : setupFields) {
        setup.*row.text = c.text(row.tag);
    }
    return setup;
}

void setDamperControls(platform::Controls& c, const DamperSetup& setup) {
    for (const SetupPopupControl& row : setupPopups) {
        c.setPosition(row.tag, (setup.*row.choice).position);
    }
    for (const SetupFieldControl& row : setupFields) {
        c.setText(row.tag, setup.*row.text);
    }
}

PopupItemCounts popupItemCounts(const platform::Controls& c) {
    PopupItemCounts counts{};
    for (std::size_t i = 0; i < setupPopups.size(); ++i) {
        // Indexed rather than ranged, because counts[i] has to belong to setupPopups[i].
        counts[i] = std::size_t(c.itemCount(setupPopups[i].tag));
    }
    return counts;
}

}  // namespace kav
