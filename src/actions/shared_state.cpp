/*
 * Looks up and replaces curve records by number, counting from 1, so curve k sits at index k - 1.
 */
#include "actions/shared_state.h"

namespace kav {

const CurveRecord& SharedState::curve(int number) const {
    // The list's size decides, not `counter`, so records left beyond `counter` can still be read.
    if (number < 1 || number > int(plotdata.size())) {
        throw Error("Curve " + std::to_string(number) +
                    " is not stored: " + std::to_string(counter - 1) + " curves are plotted.");
    }
    return plotdata[std::size_t(number - 1)];
}

void SharedState::store(int number, CurveRecord record) {
    if (number < 1) {
        throw Error("Curve " + std::to_string(number) + " cannot be stored.");
    }
    // Storing curve 5 into two records leaves 3 and 4 default-made, and curve() returns them
    // without throwing.
    if (std::size_t(number) > plotdata.size()) {
        plotdata.resize(std::size_t(number));
    }
    if (std::size_t(number) > curveMarks.size()) {
        curveMarks.resize(std::size_t(number));
    }
    plotdata[std::size_t(number - 1)] = std::move(record);
    curveMarks[std::size_t(number - 1)] = CurveMarks{};
}

}  // namespace kav
