#include <QPointer>
#include <utility>

#include "actions/processor.h"
#include "actions/units_in_force.h"
#include "actions/window_commands.h"
#include "core/analysis/force_table.h"
#include "windows/force_table_window.h"

namespace kav::windowCommands {

namespace {

// The table of the curves as the comparison plot draws them: curves 1 to counter - 1 in the
// units of the unit buttons as they are now.
ForceTable shownTable(const ActionContext& context) {
    const UnitSystem system = unitSystemShown(context.controls);
    return forceTable(context.state.plotdata, context.state.counter, system);
}

platform::Figure* newForceTableWindow(const ActionContext& context) {
    platform::Figure* window = forceTableWindow(context.ui, context.state.path / "data");
    const QPointer<ForceTableView> view = &forceTableViewOf(*window);
    followActions(context.processor, *window, [view](ActionContext& c) {
        if (view) {
            view->setTable(shownTable(c));
        }
    });
    return window;
}

}  // namespace

void forceTable(ActionContext& context) {
    // Read first: a table that cannot be made opens no window.
    ForceTable table = shownTable(context);
    platform::Figure* window = context.figures.named(forceTableTitle);
    if (window == nullptr) {
        window = &context.figures.keep(forceTableTitle, newForceTableWindow(context));
    }
    forceTableViewOf(*window).setTable(std::move(table));
    window->toFront();
}

}  // namespace kav::windowCommands
