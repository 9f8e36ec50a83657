#include <QPointer>
#include <string>
#include <utility>
#include <vector>

#include "actions/processor.h"
#include "actions/units_in_force.h"
#include "actions/window_commands.h"
#include "core/analysis/force_table.h"
#include "windows/force_table_window.h"

namespace kav::windowCommands {

namespace {

// The table of the curves as the comparison plot lists them: curves 1 to counter - 1 in the
// units of the unit buttons as they are now, under the engineer's names, hidden ones marked.
// A removed curve is left out: it was taken off the comparison as a mistake, and its numbers
// would only be read as one of the curves compared; the gap in the Curve column shows it.
ForceTable shownTable(const ActionContext& context) {
    const SharedState& s = context.state;
    const UnitSystem system = unitSystemInForce(context.controls);
    ForceTable table = forceTable(s.plotdata, s.counter, system);
    std::vector<ForceTableCurve> listed;
    for (ForceTableCurve& c : table.curves) {
        const std::size_t index = std::size_t(c.number - 1);
        if (index < s.curveMarks.size()) {
            const CurveMarks& marks = s.curveMarks[index];
            if (marks.removed) {
                continue;
            }
            c.userName = marks.userName;
            c.hidden = marks.hidden;
        }
        listed.push_back(std::move(c));
    }
    table.curves = std::move(listed);
    return table;
}

// The damping ratios of `table` on the car's chosen corner, none without a car.
void showTable(const ActionContext& context, ForceTableView& view, ForceTable table) {
    const SharedState& s = context.state;
    if (s.car) {
        const CornerModel corner = cornerModel(s.car->car, s.carCorner);
        view.setRatios(forceTableRatioCells(table, corner, s.carCorner, "\n"),
                       std::string("Damping ratios on corner ") + cornerName(s.carCorner) +
                           " of the car: the force at the wheel over critical damping times "
                           "the velocity, at the velocities of the force columns. An empty "
                           "cell: the curve does not reach that velocity.");
    } else {
        view.setRatios(std::nullopt, "");
    }
    view.setTable(std::move(table));
}

platform::Figure* newForceTableWindow(const ActionContext& context) {
    platform::Figure* window = forceTableWindow(context.ui);
    const QPointer<ForceTableView> view = &forceTableViewOf(*window);
    followActions(context.processor, *window, [view](ActionContext& c) {
        if (view) {
            showTable(c, *view, shownTable(c));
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
    showTable(context, forceTableViewOf(*window), std::move(table));
    window->toFront();
}

}  // namespace kav::windowCommands
