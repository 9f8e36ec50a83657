#pragma once

// "Design all four corners" in the finder window: the search run once per corner of the car
// open in the window Car, each against that corner's target forces, and the best complete
// set-up of each corner listed, one row per corner; Use puts the chosen corner's set-up into
// the main window's popups. Like the finder's panel, it runs nothing itself: the code that
// makes it answers its buttons through the callbacks it is given.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "core/analysis/car_design.h"
#include "core/unit_system.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace kav {

// A design as the list shows it: the design and the popups' item texts to name positions by.
struct CornerDesignFinding {
    CarDesign design;
    BranchPopups compression;
    BranchPopups rebound;
};

class CornerDesignList;

struct CornerDesignCallbacks {
    std::function<void(CornerDesignList&)> design;  // pressed while no design runs
    std::function<void(CornerDesignList&)> cancel;  // Cancel pressed while one runs
    // Use pressed with a corner chosen that has a set-up.
    std::function<void(CornerDesignList&, const CornerDesign&)> use;
};

class CornerDesignList : public QWidget {
    Q_OBJECT

public:
    explicit CornerDesignList(CornerDesignCallbacks callbacks);

    // Whether a car is open: the design button is offered only then.
    void setCarOpen(bool open);

    // The units the scores are shown in: shown scores are converted.
    void setUnitSystem(UnitSystem units);

    void showMessage(const std::string& text);
    QString message() const;

    // A design has started: the design button is greyed out until it ends.
    void showDesigning();
    bool designing() const { return designing_; }
    // The share done, 0 to 1, or none while not known; the progress bar and Cancel show.
    void showProgress(std::optional<double> done);
    // The design has ended: the list shows `finding` with its scores in `units` (an empty list
    // without one) and the message line `message`.
    void showDesignEnd(UnitSystem units, std::optional<CornerDesignFinding> finding,
                       const std::string& message);

    // The design shown now, and the corner chosen in the list (none without a set-up).
    const std::optional<CornerDesignFinding>& shownDesign() const { return shown_; }
    std::optional<CornerDesign> chosenCorner() const;

private:
    void fill();

    CornerDesignCallbacks callbacks_;
    bool designing_ = false;
    bool carOpen_ = false;
    UnitSystem units_ = UnitSystem::US;       // of the headers and the shown scores
    UnitSystem foundUnits_ = UnitSystem::US;  // of the scores of the shown design
    std::optional<CornerDesignFinding> shown_;
    QPushButton* designButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* message_ = nullptr;
    QTableWidget* list_ = nullptr;
    QPushButton* useButton_ = nullptr;
};

}  // namespace kav
