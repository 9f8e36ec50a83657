#pragma once

// The finder window's plot kept in step with its lists: the target of the search whose
// finding is shown and Plot's curve of the set-up chosen in the lists, redrawn when the choice
// changes and in the units in force when they change.

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include "actions/finder_search.h"
#include "core/analysis/finder_view.h"
#include "platform/figure.h"
#include "windows/setup_finder_window.h"

namespace kav {

// Made a child of the finder window, it goes with it.
class FinderPlotting : public QObject {
public:
    // The plot (made by finderPlot) to draw in.
    void drawIn(platform::Figure& plot) { plot_ = &plot; }

    // The search whose finding the lists show now; null when they show none.
    void showSearch(std::shared_ptr<const FinderSearchInput> input);
    // The set-up chosen in the lists: drawn with the target, in `units`.
    void choose(const ChosenSetup& chosen, UnitSystem units);
    // Draws what is shown again in `units`.
    void redraw(UnitSystem units);

private:
    QPointer<platform::Figure> plot_;
    std::shared_ptr<const FinderSearchInput> input_;
    std::optional<FinderView> view_;  // in the units of the search
};

}  // namespace kav
