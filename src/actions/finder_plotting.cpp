/*
 * Keeps the computed view in the units of its search and converts a copy at each drawing, so
 * changing units back and forth never alters the stored view.
 */
#include "actions/finder_plotting.h"

#include <utility>

#include "windows/finder_plot.h"

namespace kav {

void FinderPlotting::showSearch(std::shared_ptr<const FinderSearchInput> input) {
    input_ = std::move(input);
    // The old view came from the previous input; nothing is redrawn until choose or redraw runs.
    view_.reset();
}

void FinderPlotting::choose(const ChosenSetup& chosen, UnitSystem units) {
    view_.reset();
    if (input_) {
        view_ = finderView(*input_->matrix, input_->bleedData, input_->request, input_->units,
                           chosen.compression, chosen.rebound);
    }
    redraw(units);
}

void FinderPlotting::redraw(UnitSystem units) {
    if (!plot_) {
        return;
    }
    drawFinderView(finderPlotAxes(*plot_),
                   view_ ? std::optional(finderViewIn(*view_, units)) : std::nullopt);
}

}  // namespace kav
