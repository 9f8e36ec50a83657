/*
 * Builds the car form once, then moves text in and out of it without parsing or computing. showCar
 * and showNoCar write ready-made texts and the unit headings, typed hands back the raw field
 * texts, and the person's edits, corner choices and button clicks leave through the callbacks.
 * Field texts set from code go through showText, which clears Qt's modified flag, so they are not
 * taken for edits. The constructor leaves the headings blank; one of the two show methods has to
 * follow it.
 */
#include "windows/car_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "core/error.h"

namespace kav {

namespace {

QString qtext(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string text(const QLineEdit* field) {
    return field->text().toStdString();
}

QLineEdit* shownField(const QString& name) {
    auto* f = new QLineEdit;
    f->setObjectName(name);
    f->setReadOnly(true);
    f->setFocusPolicy(Qt::NoFocus);
    f->setAlignment(Qt::AlignRight);
    return f;
}

QPushButton* button(const QString& text, const QString& name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Shows `text` unless the field already does, and marks it unchanged by the person.
void showText(QLineEdit* field, const std::string& text) {
    // setText would move the cursor to the end and drop the selection and undo history, so a field
    // that already shows the text is left alone.
    if (field->text() != qtext(text)) {
        field->setText(qtext(text));
    }
    // setText resets this flag itself, but when it was skipped the person may have typed just this
    // text, and the flag would still be set.
    field->setModified(false);
}

}  // namespace

CarView::CarView(CarCallbacks callbacks) : callbacks_(std::move(callbacks)) {
    file_ = new QLabel;
    file_->setObjectName("file");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file_);
    layout->addWidget(cornerGrid());
    layout->addWidget(targetGrid());
    layout->addWidget(buttons());
    layout->addStretch();
}

QLineEdit* CarView::typedField(const QString& name) {
    auto* f = new QLineEdit;
    f->setObjectName(name);
    f->setAlignment(Qt::AlignRight);
    connect(f, &QLineEdit::editingFinished, this, [this, f] {
        // editingFinished also arrives when a field is left unchanged, so the modified flag
        // decides whether anything is reported.
        if (f->isModified() && callbacks_.edited) {
            // Cleared before the call: if the callback opens a dialog and the field loses focus,
            // the second editingFinished finds nothing to report.
            f->setModified(false);
            callbacks_.edited();
        }
    });
    return f;
}

QWidget* CarView::cornerGrid() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel("Corner"), 0, 0);
    for (std::size_t i = 0; i < cornerHeaders_.size(); ++i) {
        cornerHeaders_[i] = new QLabel;
        cornerHeaders_[i]->setAlignment(Qt::AlignCenter);
        grid->addWidget(cornerHeaders_[i], 0, int(i) + 1);
    }
    for (Corner corner : allCorners) {
        const QString name = cornerName(corner);
        // The corner's number is both array index and grid position: corner 2 fills corners_[2]
        // and grid row 3, as row 0 holds the headings.
        CornerRow& row = corners_[std::size_t(corner)];
        // Filled by position, so the order must match the members of CornerRow.
        row = {typedField(name + ".sprung_mass"),      typedField(name + ".wheel_rate"),
               typedField(name + ".tyre_rate"),        shownField(name + ".ride_rate"),
               shownField(name + ".critical_damping"), shownField(name + ".natural_frequency")};
        const int r = int(corner) + 1;
        grid->addWidget(new QLabel(name), r, 0);
        // Same order as the titles in showUnits, or a column would stand under the wrong heading.
        QLineEdit* fields[] = {row.sprungMass, row.wheelRate,       row.tyreRate,
                               row.rideRate,   row.criticalDamping, row.naturalFrequency};
        for (int c = 0; c < 6; ++c) {
            grid->addWidget(fields[c], r, c + 1);
        }
    }
    return box;
}

QWidget* CarView::targetGrid() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    chooser_ = new QComboBox;
    chooser_->setObjectName("corner");
    for (Corner corner : allCorners) {
        // The corner's number travels as item data, so corner and setCorner need not rely on the
        // order of the list.
        chooser_->addItem(cornerName(corner), int(corner));
    }
    // activated comes from the person's choice and not from setCurrentIndex, so setCorner does not
    // trigger cornerChosen.
    connect(chooser_, &QComboBox::activated, this, [this](int index) {
        if (callbacks_.cornerChosen) {
            callbacks_.cornerChosen(Corner(chooser_->itemData(index).toInt()));
        }
    });
    targets_ = {typedField("knee"), typedField("bump.low"), typedField("bump.high"),
                typedField("rebound.low"), typedField("rebound.high")};
    kneeHeader_ = new QLabel;
    grid->addWidget(new QLabel("Damping targets of corner"), 0, 0);
    grid->addWidget(chooser_, 0, 1);
    grid->addWidget(kneeHeader_, 1, 0);
    grid->addWidget(targets_.knee, 1, 1);
    grid->addWidget(new QLabel("Ratio up to the knee"), 2, 1);
    grid->addWidget(new QLabel("Ratio above the knee"), 2, 2);
    grid->addWidget(new QLabel("Bump"), 3, 0);
    grid->addWidget(targets_.bumpLow, 3, 1);
    grid->addWidget(targets_.bumpHigh, 3, 2);
    grid->addWidget(new QLabel("Rebound"), 4, 0);
    grid->addWidget(targets_.reboundLow, 4, 1);
    grid->addWidget(targets_.reboundHigh, 4, 2);
    return box;
}

QWidget* CarView::buttons() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    // Pointers to members: a click looks its function up in callbacks_. The array of object names
    // below runs parallel to this one.
    const std::pair<const char*, std::function<void()> CarCallbacks::*> entries[] = {
        {"New", &CarCallbacks::newCar},
        {"Open...", &CarCallbacks::open},
        {"Save...", &CarCallbacks::save}};
    const char* names[] = {"new", "open", "save"};
    for (std::size_t i = 0; i < 3; ++i) {
        QPushButton* b = button(entries[i].first, names[i]);
        // Copied out because the lambda outlives the local entries array.
        const auto member = entries[i].second;
        connect(b, &QPushButton::clicked, this, [this, member] {
            if (callbacks_.*member) {
                (callbacks_.*member)();
            }
        });
        row->addWidget(b);
    }
    row->addStretch();
    return box;
}

void CarView::showUnits(UnitSystem units) {
    const QString mass = carMassUnit(units);
    const QString rate = carRateUnit(units);
    const QString titles[] = {"Sprung mass (" + mass + ")",
                              "Wheel rate (" + rate + ")",
                              "Tyre rate (" + rate + ", empty: rigid)",
                              "Ride rate (" + rate + ")",
                              QString("Critical damping (") + carDampingUnit(units) + ")",
                              "Natural frequency (Hz)"};
    for (std::size_t i = 0; i < cornerHeaders_.size(); ++i) {
        cornerHeaders_[i]->setText(titles[i]);
    }
    kneeHeader_->setText(QString("Knee velocity (") + carVelocityUnit(units) + ")");
}

// The fields a person can type in: five targets and three for each of four corners, 17 in all.
// setFieldsEnabled and showNoCar work from this list, so a typed field missing here would be
// neither greyed out nor cleared.
std::vector<QLineEdit*> CarView::typedFields() const {
    std::vector<QLineEdit*> fields{targets_.knee, targets_.bumpLow, targets_.bumpHigh,
                                   targets_.reboundLow, targets_.reboundHigh};
    for (const CornerRow& row : corners_) {
        fields.insert(fields.end(), {row.sprungMass, row.wheelRate, row.tyreRate});
    }
    return fields;
}

void CarView::setFieldsEnabled(bool enabled) {
    for (QLineEdit* f : typedFields()) {
        f->setEnabled(enabled);
    }
}

void CarView::showCar(const CarShown& shown, const std::string& fileName) {
    showUnits(shown.units);
    file_->setText(fileName.empty() ? QString("Car file: none (a new car, not saved yet)")
                                    : "Car file: " + qtext(fileName));
    for (std::size_t i = 0; i < corners_.size(); ++i) {
        const CornerRow& row = corners_[i];
        const CornerFieldTexts& typed = shown.fields.corners[i];
        const CornerDerivedTexts& derived = shown.derived[i];
        showText(row.sprungMass, typed.sprungMass);
        showText(row.wheelRate, typed.wheelRate);
        showText(row.tyreRate, typed.tyreRate);
        showText(row.rideRate, derived.rideRate);
        showText(row.criticalDamping, derived.criticalDamping);
        showText(row.naturalFrequency, derived.naturalFrequency);
    }
    const TargetFieldTexts& t = shown.fields.targets;
    showText(targets_.knee, t.knee);
    showText(targets_.bumpLow, t.bumpLow);
    showText(targets_.bumpHigh, t.bumpHigh);
    showText(targets_.reboundLow, t.reboundLow);
    showText(targets_.reboundHigh, t.reboundHigh);
    setFieldsEnabled(true);
}

void CarView::showNoCar(UnitSystem units) {
    showUnits(units);
    file_->setText("No car: New starts one, Open... reads a car file.");
    for (const CornerRow& row : corners_) {
        for (QLineEdit* f : {row.rideRate, row.criticalDamping, row.naturalFrequency}) {
            showText(f, "");
        }
    }
    for (QLineEdit* f : typedFields()) {
        showText(f, "");
    }
    // Disabled after clearing: a focused field loses focus here, and with its modified flag
    // already reset it reports no edit.
    setFieldsEnabled(false);
}

// Reads the texts exactly as they stand, even half-typed or empty; nothing is checked here. Index
// i means the same corner as in showCar.
CarFieldTexts CarView::typed() const {
    CarFieldTexts out;
    for (std::size_t i = 0; i < corners_.size(); ++i) {
        const CornerRow& row = corners_[i];
        out.corners[i] = {text(row.sprungMass), text(row.wheelRate), text(row.tyreRate)};
    }
    out.targets = {text(targets_.knee), text(targets_.bumpLow), text(targets_.bumpHigh),
                   text(targets_.reboundLow), text(targets_.reboundHigh)};
    return out;
}

Corner CarView::corner() const {
    return Corner(chooser_->currentData().toInt());
}

// A corner absent from the list would give index -1 and leave the chooser without a choice, which
// corner would then read as number 0.
void CarView::setCorner(Corner corner) {
    chooser_->setCurrentIndex(chooser_->findData(int(corner)));
}

// The layout makes the window the view's parent, which is how carViewOf finds it again and why the
// view goes with the window.
platform::Figure* carWindow(CarCallbacks callbacks) {
    platform::Figure* window = platform::Figures::createUnnumbered(carTitle, platform::panelColour);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CarView(std::move(callbacks)));
    window->setScreenSizeAtTopLeft({900, 420}, 60);
    return window;
}

// Throws for a window without a CarView instead of returning null; the reference holds only as
// long as the view lives.
CarView& carViewOf(const platform::Figure& window) {
    auto* view = window.findChild<CarView*>();
    if (view == nullptr) {
        throw Error("The window \"" + window.windowTitle().toStdString() + "\" holds no car.");
    }
    return *view;
}

}  // namespace kav
