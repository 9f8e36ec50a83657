#pragma once

// Brings the main window back to the front however an action that draws elsewhere ends, so
// that an error does not leave a plot window covering the controls.

#include "actions/action_context.h"
#include "platform/figure.h"

namespace kav {

class MainWindowLast {
public:
    explicit MainWindowLast(platform::Figures& figures) : figures_(figures) {}
    ~MainWindowLast() {
        if (figures_.figure(mainWindow) != nullptr) {
            figures_.makeCurrent(mainWindow);
        }
    }
    MainWindowLast(const MainWindowLast&) = delete;
    MainWindowLast& operator=(const MainWindowLast&) = delete;

private:
    platform::Figures& figures_;
};

}  // namespace kav
