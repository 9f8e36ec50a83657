#include "actions/force_table_actions.h"
#include "actions/units_in_force.h"

#include <QObject>
#include <QPointer>
#include <utility>

#include "core/analysis/force_table.h"
#include "windows/force_table_window.h"

namespace kav {

namespace {

// The table of the curves as the comparison plot draws them: curves 1 to counter - 1 in the
// units of the unit buttons as they are now.
void refresh(ForceTableView& view, const ActionContext& context) {
    const UnitSystem system = unitSystemShown(context.controls);
    view.setTable(forceTable(context.state.plotdata, context.state.counter, system));
}

// Owned by the window: its subscription ends when the window is deleted.
class FollowsActions : public QObject {
public:
    FollowsActions(QObject* window, Processor::Subscription subscription)
        : QObject(window), subscription_(std::move(subscription)) {}

private:
    Processor::Subscription subscription_;
};

platform::Figure* newForceTableWindow(Processor& processor, const ActionContext& context) {
    platform::Figure* window = forceTableWindow(context.ui, context.state.path / "data");
    const QPointer<ForceTableView> view = &forceTableViewOf(*window);
    new FollowsActions(window, processor.afterEachAction([view](ActionContext& c) {
        if (view) {
            refresh(*view, c);
        }
    }));
    return window;
}

}  // namespace

platform::Figure& openForceTable(Processor& processor) {
    const ActionContext context = processor.context();
    QPointer<platform::Figure>& window = context.state.forceTableWindow;
    if (!window) {
        window = newForceTableWindow(processor, context);
    }
    refresh(forceTableViewOf(*window), context);
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

}  // namespace kav
