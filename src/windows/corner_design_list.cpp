/*
 * Lists the best set-up found for the corners of a car and passes button presses on to the
 * callbacks it was given. A run is reported back in order: showDesigning(), showProgress() as the
 * share grows, then showDesignEnd(), which stores the finding and refills the table. designing_,
 * carOpen_ and shown_ together decide which buttons react and which message stands. Scores stay
 * stored in the units they were found in and are converted as the table is filled, so a change of
 * units needs no new search.
 */
#include "windows/corner_design_list.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

#include "core/analysis/finder_view.h"

namespace kav {

namespace {

// Gives 1 + 2 * 4 + 2 = 11 titles: the corner in column 0, compression in 1 to 4, rebound in 5 to
// 8, then the two scores in 9 and 10. fill() writes by these fixed numbers, so a title added or
// moved here needs the same change there.
QStringList headers(UnitSystem units) {
    QStringList h{"Corner"};
    for (const char* branch : {"Comp. ", "Reb. "}) {
        for (const char* what : {"Valve", "Spring", "HS", "LS"}) {
            h << QString(branch) + what;
        }
    }
    const QString unit = QString(" (%1)").arg(forceUnit(units));
    return h << "RMS" + unit << "Largest difference" + unit;
}

// The table owns the new item and deletes the one it replaces, so a cell can be set again at each
// refill.
void setCell(QTableWidget* t, int row, int column, const QString& value) {
    t->setItem(row, column, new QTableWidgetItem(value));
}

void setItems(QTableWidget* t, int row, int first, const FoundCombination& c,
              const BranchPopups& items) {
    // Positions count from 1 and the texts from 0, so position 3 reads entry 2. Nothing is checked
    // here: a position of 0 or past the end must not come in. The order is that of the titles.
    const std::string* texts[] = {&items.valves[std::size_t(c.valve - 1)],
                                  &items.springs[std::size_t(c.spring - 1)],
                                  &items.highSpeed[std::size_t(c.highSpeed - 1)],
                                  &items.lowSpeed[std::size_t(c.lowSpeed - 1)]};
    for (int i = 0; i < 4; ++i) {
        setCell(t, row, first + i, QString::fromStdString(*texts[i]));
    }
}

QPushButton* button(const char* title, const char* name) {
    auto* b = new QPushButton(title);
    b->setObjectName(name);
    return b;
}

constexpr const char* noCarHint =
    "Open a car or start a new one in the window Car (Car... in window 2's menu) to design "
    "all four corners.";

}  // namespace

CornerDesignList::CornerDesignList(CornerDesignCallbacks callbacks)
    : callbacks_(std::move(callbacks)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel("Best set-up per corner");
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);

    auto* row = new QHBoxLayout;
    designButton_ = button("Design all four corners", "designcorners");
    designButton_->setToolTip(
        "Searches once per corner of the car, each against that corner's target forces over "
        "vmin to vmax, with the piston, shafts and motion ratio of the main window.");
    cancelButton_ = button("Cancel", "cancelcorners");
    progressBar_ = new QProgressBar;
    progressBar_->setObjectName("cornerprogress");
    row->addWidget(designButton_);
    row->addWidget(progressBar_);
    row->addWidget(cancelButton_);
    row->addStretch();
    layout->addLayout(row);
    cancelButton_->hide();
    progressBar_->hide();

    message_ = new QLabel;
    message_->setObjectName("cornermessage");
    message_->setWordWrap(true);
    // Plain text keeps a < in a message from being read as markup.
    message_->setTextFormat(Qt::PlainText);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message_);

    list_ = new QTableWidget(0, int(headers(units_).size()));
    list_->setObjectName("cornerresults");
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->setVisible(false);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->setMaximumHeight(170);
    layout->addWidget(list_);

    auto* useRow = new QHBoxLayout;
    useButton_ = button("Use", "usecorner");
    useButton_->setToolTip("Puts the chosen corner's set-up into the main window's eight popups.");
    useRow->addWidget(useButton_);
    useRow->addStretch();
    layout->addLayout(useRow);
    // Both calls need the widgets made above: the first writes into list_, the second into
    // designButton_ and message_.
    setUnitSystem(units_);
    setCarOpen(false);

    // Calling an empty std::function throws, so each handler tests its callback first; a button
    // without one does nothing.
    connect(designButton_, &QPushButton::clicked, this, [this] {
        if (!designing_ && callbacks_.design) {
            callbacks_.design(*this);
        }
    });
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        if (designing_ && callbacks_.cancel) {
            callbacks_.cancel(*this);
        }
    });
    connect(useButton_, &QPushButton::clicked, this, [this] {
        // This is a copy, so it stays valid even if the callback replaces shown_ through
        // showDesignEnd().
        const std::optional<CornerDesign> chosen = chosenCorner();
        if (!chosen) {
            showMessage(shown_ ? "The chosen corner has no set-up: choose another corner."
                               : "No corner is chosen: design first, then choose a corner.");
            return;
        }
        if (callbacks_.use) {
            callbacks_.use(*this, *chosen);
        }
    });
}

void CornerDesignList::setCarOpen(bool open) {
    carOpen_ = open;
    designButton_->setEnabled(open && !designing_);
    // The hint is put up only with no run going and no result listed; otherwise the message
    // already there stays.
    if (!open && !designing_ && !shown_) {
        showMessage(noCarHint);
    } else if (open && message() == noCarHint) {
        // Only the hint is cleared, so the message of a finished design survives the opening of a
        // car.
        showMessage("");
    }
}

void CornerDesignList::setUnitSystem(UnitSystem units) {
    units_ = units;
    list_->setHorizontalHeaderLabels(headers(units));
    fill();
}

void CornerDesignList::showMessage(const std::string& text) {
    message_->setText(QString::fromStdString(text));
}

QString CornerDesignList::message() const {
    return message_->text();
}

void CornerDesignList::showDesigning() {
    designing_ = true;
    designButton_->setEnabled(false);
    showMessage("Designing...");
}

void CornerDesignList::showProgress(std::optional<double> done) {
    // A range of 0 to 0 makes Qt show a busy bar. With a known share the bar runs to 1000, so 0.25
    // stands at 250.
    progressBar_->setRange(0, done ? 1000 : 0);
    if (done) {
        progressBar_->setValue(int(1000.0 * *done));
    }
    progressBar_->show();
    cancelButton_->show();
}

void CornerDesignList::showDesignEnd(UnitSystem units, std::optional<CornerDesignFinding> finding,
                                     const std::string& message) {
    designing_ = false;
    progressBar_->hide();
    cancelButton_->hide();
    // The car may have been closed during the run, so the button follows the last setCarOpen().
    designButton_->setEnabled(carOpen_);
    // The units and the finding must both be in place before fill(), which converts the one by the
    // other.
    foundUnits_ = units;
    shown_ = std::move(finding);
    fill();
    showMessage(message);
}

// One row per corner of the shown design, scores in the units of the headers.
void CornerDesignList::fill() {
    if (!shown_) {
        // Removing the rows also drops the current row, so the next design starts with its first
        // corner chosen.
        list_->setRowCount(0);
        return;
    }
    const auto& corners = shown_->design.corners;
    list_->setRowCount(int(corners.size()));
    for (int row = 0; row < int(corners.size()); ++row) {
        const CornerDesign& c = corners[std::size_t(row)];
        // Blanks the cells left by an earlier fill; without this a corner with nothing ranked
        // would keep old texts beside that note.
        for (int column = 1; column < list_->columnCount(); ++column) {
            setCell(list_, row, column, "");
        }
        setCell(list_, row, 0, cornerName(c.corner));
        if (!c.best) {
            setCell(list_, row, 1, "nothing ranked");
            continue;
        }
        setItems(list_, row, 1, c.best->compression, shown_->compression);
        setItems(list_, row, 5, c.best->rebound, shown_->rebound);
        // Six significant digits: 1234.5678 is shown as 1234.57.
        setCell(list_, row, 9, QString::number(forceIn(c.best->rms, foundUnits_, units_), 'g', 6));
        setCell(list_, row, 10,
                QString::number(forceIn(c.best->maxDifference, foundUnits_, units_), 'g', 6));
    }
    // A row chosen earlier is kept, so changing the units does not move the user's choice.
    if (list_->currentRow() < 0 && list_->rowCount() > 0) {
        list_->selectRow(0);
    }
}

// Rows are filled in the order of design.corners, so the current row is also the index of its
// corner.
std::optional<CornerDesign> CornerDesignList::chosenCorner() const {
    const int row = list_->currentRow();
    if (!shown_ || row < 0 || row >= int(shown_->design.corners.size())) {
        return std::nullopt;
    }
    const CornerDesign& c = shown_->design.corners[std::size_t(row)];
    if (!c.best) {
        return std::nullopt;
    }
    return c;
}

}  // namespace kav
