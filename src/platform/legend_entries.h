#pragma once

// The entries of a legend panel as things the engineer points at: a click on the entry of a
// curve, its own context menu and its tooltip. The panel is hidden axes whose drawing lists
// the curves; whoever draws it says where each entry lies and what its menu offers, and gets
// the curve's number back when the mouse acts on it.

#include <QString>
#include <functional>
#include <vector>

#include "platform/user_interface.h"

namespace kav::platform {

class Axes;

// One curve's entry: the band of heights it covers in the panel's data coordinates (its
// marker and its label lines, the whole width of the panel) and the tooltip it shows (none
// when empty).
struct LegendEntry {
    int curve = 0;
    double bottom = 0;
    double top = 0;
    QString toolTip;
};

// An entry of an entry's context menu. `checked`: shown with a tick (an on/off choice).
struct LegendMenuEntry {
    QString text;
    std::function<void()> action;
    bool checked = false;
};

struct LegendHandlers {
    // A click of the left button on an entry.
    std::function<void(int curve)> clicked;
    // The context menu of an entry; none opens when it is empty.
    std::function<std::vector<LegendMenuEntry>(int curve)> menu;
};

// Where the entries of `legend` lie now and what the mouse on them does. The first call makes
// the panel answer the mouse; later calls replace entries and handlers. Errors of the
// handlers are reported through `ui`. Outside every entry the panel does nothing.
void setLegendEntries(Axes& legend, UserInterface& ui, std::vector<LegendEntry> entries,
                      LegendHandlers handlers);

// The curve whose entry lies at `pixel` (in the panel's widget coordinates), or 0.
int legendEntryAt(const Axes& legend, QPointF pixel);

}  // namespace kav::platform
