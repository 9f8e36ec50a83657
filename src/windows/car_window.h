#pragma once

// The window "Car": the four corners of the car (sprung mass, wheel rate, tyre rate) and the
// damping targets of one corner, typed in the unit system in force, with what follows from
// each corner shown read-only (ride rate, critical damping, natural frequency); New, Open...
// and Save... for car files, and the corner whose damping the plots show.

#include <QWidget>
#include <array>
#include <functional>

#include "core/formats/car_fields.h"
#include "platform/figure.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace kav {

struct CarCallbacks {
    std::function<void()> newCar;
    std::function<void()> open;
    std::function<void()> save;
    // A field was changed by the person and left (Return or another field).
    std::function<void()> edited;
    // Another corner was chosen.
    std::function<void(Corner)> cornerChosen;
};

// Fields by object name: "LF.sprung_mass", "LF.wheel_rate", "LF.tyre_rate" (typed),
// "LF.ride_rate", "LF.critical_damping", "LF.natural_frequency" (read-only), likewise for RF,
// LR and RR; "knee", "bump.low", "bump.high", "rebound.low", "rebound.high"; the corner
// chooser "corner", the buttons "new", "open" and "save", and "file" naming the car file.
class CarView : public QWidget {
    Q_OBJECT

public:
    explicit CarView(CarCallbacks callbacks);

    // Shows a car; `fileName` empty for a car not saved yet.
    void showCar(const CarShown& shown, const std::string& fileName);
    // No car yet: the fields are empty and greyed out, the units those of `units`.
    void showNoCar(UnitSystem units);

    CarFieldTexts typed() const;
    Corner corner() const;
    void setCorner(Corner corner);

private:
    struct CornerRow {
        QLineEdit* sprungMass;
        QLineEdit* wheelRate;
        QLineEdit* tyreRate;
        QLineEdit* rideRate;
        QLineEdit* criticalDamping;
        QLineEdit* naturalFrequency;
    };
    struct TargetRow {
        QLineEdit* knee;
        QLineEdit* bumpLow;
        QLineEdit* bumpHigh;
        QLineEdit* reboundLow;
        QLineEdit* reboundHigh;
    };

    QWidget* cornerGrid();
    QWidget* targetGrid();
    QWidget* buttons();
    QLineEdit* typedField(const QString& name);
    void showUnits(UnitSystem units);
    void setFieldsEnabled(bool enabled);
    std::vector<QLineEdit*> typedFields() const;

    CarCallbacks callbacks_;
    std::array<CornerRow, 4> corners_{};
    TargetRow targets_{};
    std::array<QLabel*, 6> cornerHeaders_{};
    QLabel* kneeHeader_ = nullptr;
    QComboBox* chooser_ = nullptr;
    QLabel* file_ = nullptr;
};

// The window's title, and its name among the open windows.
inline constexpr const char* carTitle = "Car";

// A new window "Car" without a number, showing no car; it deletes itself when closed.
platform::Figure* carWindow(CarCallbacks callbacks);

// The view in a window made by carWindow.
CarView& carViewOf(const platform::Figure& window);

}  // namespace kav
