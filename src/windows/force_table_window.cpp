/*
 * Shows a force table with its baseline chooser and can swap the forces for damping ratios, copy
 * the table or save it as CSV. New data enters through setTable(), which settles the baseline,
 * refills the chooser and then the grid; a new baseline or a toggled ratio box refills the grid
 * alone. Two views share one model and one selection: the scrolling grid, and a narrow one over
 * its left edge that keeps the first columns in sight. Their row heights, column widths and scroll
 * positions must agree, so several connections carry changes from one to the other.
 */
#include "windows/force_table_window.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "core/error.h"
#include "core/whole_file.h"
#include "platform/file_places.h"

namespace kav {

namespace {

QString qtext(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QPushButton* button(const QString& text, const QString& tag) {
    auto* b = new QPushButton(text);
    b->setObjectName(tag);
    // In a dialog, Enter could otherwise press this button.
    b->setAutoDefault(false);
    return b;
}

// The columns that name a curve: Curve and Label.
constexpr int fixedColumns = 2;

// Rows tall enough for a label's two lines.
int rowHeight(const QWidget& grid) {
    // With a line spacing of 15 pixels a row is 2 * 15 + 8 = 38 pixels tall. Both views take their
    // height from here, which keeps their rows level.
    return 2 * grid.fontMetrics().lineSpacing() + 8;
}

QTableWidget* emptyGrid() {
    auto* grid = new QTableWidget;
    grid->setObjectName("forceTable");
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight(*grid));
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The scroll bars of the two views pass their values to each other, so both must count in
    // pixels; a view counting in rows would land elsewhere.
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    return grid;
}

// The Curve and Label columns of `grid` again, over its left edge: the same cells, the same
// selection, scrolled up and down with it but never sideways.
QTableView* fixedColumnsOf(QTableWidget& grid) {
    auto* fixed = new QTableView(&grid);
    fixed->setObjectName("forceTableFixed");
    // The model goes first: setModel() gives a view a selection model of its own, which the next
    // line then replaces by the grid's.
    fixed->setModel(grid.model());
    fixed->setSelectionModel(grid.selectionModel());
    fixed->setSelectionMode(grid.selectionMode());
    fixed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The keyboard stays with the grid, so the arrow keys move through all columns.
    fixed->setFocusPolicy(Qt::NoFocus);
    fixed->verticalHeader()->setVisible(false);
    fixed->verticalHeader()->setDefaultSectionSize(rowHeight(grid));
    fixed->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Widths are not dragged here; they follow the grid's through the connection made in the
    // constructor.
    fixed->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    fixed->setFrameShape(QFrame::NoFrame);
    // Puts the grid's own cells below this view, which would otherwise be hidden behind them.
    grid.viewport()->stackUnder(fixed);
    // Scrolling either view moves the other. This does not go round in circles, because a scroll
    // bar signals only when its value really changes.
    QObject::connect(grid.verticalScrollBar(), &QScrollBar::valueChanged,
                     fixed->verticalScrollBar(), &QScrollBar::setValue);
    QObject::connect(fixed->verticalScrollBar(), &QScrollBar::valueChanged,
                     grid.verticalScrollBar(), &QScrollBar::setValue);
    QObject::connect(grid.verticalHeader(), &QHeaderView::sectionResized, fixed,
                     [fixed](int row, int, int height) { fixed->setRowHeight(row, height); });
    return fixed;
}

// Curve number and label read from the left, numbers from the right.
QTableWidgetItem* cell(const QString& text, int column) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(column == 1 ? Qt::AlignLeft | Qt::AlignVCenter
                                       : Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

bool listed(const ForceTable& table, int number) {
    return std::any_of(table.curves.begin(), table.curves.end(),
                       [number](const ForceTableCurve& c) { return c.number == number; });
}

}  // namespace

// Only a reference to ui is kept, so ui must outlive the view. The grid and its connections are
// set up before the closing setTable(), so that the first fill already sizes and places the fixed
// columns.
ForceTableView::ForceTableView(platform::UserInterface& ui) : ui_(ui) {
    note_ = new QLabel;
    note_->setObjectName("note");
    note_->setWordWrap(true);
    chooser_ = new QComboBox;
    chooser_->setObjectName("baseline");
    chooser_->setMinimumContentsLength(8);
    ratioBox_ = new QCheckBox("Damping ratios");
    ratioBox_->setObjectName("ratios");
    ratioBox_->setEnabled(false);
    QPushButton* copyButton = button("Copy", "copy");
    QPushButton* saveButton = button("Save CSV...", "saveCsv");
    grid_ = emptyGrid();
    fixed_ = fixedColumnsOf(*grid_);
    // The fixed columns lie over the grid outside any layout, so eventFilter() has to place them
    // anew when the grid changes size.
    grid_->installEventFilter(this);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column < fixedColumns) {
            fixed_->setColumnWidth(column, grid_->columnWidth(column));
            placeFixedColumns();
        }
    });

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel("Baseline curve:"));
    controls->addWidget(chooser_);
    controls->addWidget(ratioBox_);
    controls->addStretch();
    controls->addWidget(copyButton);
    controls->addWidget(saveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note_);
    layout->addLayout(controls);
    layout->addWidget(grid_);

    // activated comes from the user's choice alone, not from refilling the chooser. The item's
    // data holds the curve number, which need not match its place in the list.
    connect(chooser_, &QComboBox::activated, this,
            [this](int index) { chooseBaseline(chooser_->itemData(index).toInt()); });
    connect(ratioBox_, &QCheckBox::toggled, this, [this] { fillTable(); });
    connect(copyButton, &QPushButton::clicked, this, [this] { copy(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveCsv(); });
    // An empty table gives the view its titles and note from the start.
    setTable(ForceTable{});
}

void ForceTableView::setTable(ForceTable table) {
    table_ = std::move(table);
    // With curves 2, 3 and 5 listed, a baseline of 4 becomes 2; with no curves it becomes 1. This
    // comes before the two fills, which both read baseline_.
    if (!listed(table_, baseline_)) {
        baseline_ = table_.curves.empty() ? 1 : table_.curves.front().number;
    }
    fillBaselineChooser();
    fillTable();
}

void ForceTableView::setRatios(std::optional<ForceTableCells> cells, std::string note) {
    ratios_ = std::move(cells);
    ratioNote_ = std::move(note);
    // The box keeps its tick while greyed out, so ratios given again later are shown without a new
    // click. The grid is not refilled here.
    ratioBox_->setEnabled(ratios_.has_value());
}

bool ForceTableView::showsRatios() const {
    // A tick alone is not enough: fillTable() reads *ratios_ whenever this is true.
    return ratios_ && ratioBox_->isChecked();
}

void ForceTableView::chooseBaseline(int number) {
    // While ratios are shown the grid does not change with the baseline, but copy() and saveCsv()
    // use the new one at once.
    baseline_ = number;
    fillTable();
}

void ForceTableView::fillBaselineChooser() {
    // Clearing and adding items changes the current index; the blocker keeps those signals in
    // until the function returns.
    const QSignalBlocker quiet(chooser_);
    chooser_->clear();
    for (const ForceTableCurve& c : table_.curves) {
        chooser_->addItem("Curve " + QString::number(c.number), c.number);
        chooser_->setItemData(chooser_->count() - 1, qtext(forceTableLabel(c, "\n")),
                              Qt::ToolTipRole);
    }
    // Without curves findData() gives -1, which leaves the chooser with nothing selected.
    chooser_->setCurrentIndex(chooser_->findData(baseline_));
}

void ForceTableView::fillTable() {
    const bool ratios = showsRatios();
    note_->setText(qtext(ratios ? ratioNote_ : forceTableNote(table_, baseline_)));
    const ForceTableCells cells = ratios ? *ratios_ : forceTableCells(table_, baseline_, "\n");
    // Filled in place and shown once: the table follows every action, so it must be quick.
    grid_->setUpdatesEnabled(false);
    // The titles set the number of columns, so they come before the cells, which need a column to
    // go into.
    setHeader(cells.header);
    // Surplus rows of a longer table before this one go away here; the remaining cells are reused.
    grid_->setRowCount(int(cells.rows.size()));
    for (int row = 0; row < int(cells.rows.size()); ++row) {
        const std::vector<std::string>& texts = cells.rows[std::size_t(row)];
        for (int column = 0; column < int(texts.size()); ++column) {
            setCell(row, column, qtext(texts[std::size_t(column)]));
        }
    }
    fitColumns(cells);
    placeFixedColumns();
    grid_->setUpdatesEnabled(true);
}

void ForceTableView::setHeader(const std::vector<std::string>& titles) {
    QStringList header;
    for (const std::string& title : titles) {
        header << qtext(title);
    }
    // Titles are mostly the same from one fill to the next, and then the columns are left alone.
    // After a change the fixed view has to hide the number columns again, since it sees every
    // column of the shared model.
    if (header != header_) {
        header_ = header;
        grid_->setColumnCount(int(header.size()));
        grid_->setHorizontalHeaderLabels(header);
        for (int column = 0; column < int(header.size()); ++column) {
            fixed_->setColumnHidden(column, column >= fixedColumns);
        }
    }
}

// The fixed columns over the table's own Curve and Label columns, as tall as the table's
// header and cells.
void ForceTableView::placeFixedColumns() {
    int width = 0;
    // Before the first titles there are no columns; the width is then 0 and the fixed view is
    // hidden.
    for (int column = 0; column < std::min(fixedColumns, grid_->columnCount()); ++column) {
        width += grid_->columnWidth(column);
    }
    const int frame = grid_->frameWidth();
    fixed_->horizontalHeader()->setFixedHeight(grid_->horizontalHeader()->height());
    // Starts inside the grid's frame and ends above its horizontal scroll bar. With a frame of 1
    // and columns of 50 and 120 pixels it lies at 1, 1 and is 170 wide.
    fixed_->setGeometry(frame, frame, width,
                        grid_->viewport()->height() + grid_->horizontalHeader()->height());
    fixed_->setVisible(width > 0);
}

bool ForceTableView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::Resize) {
        placeFixedColumns();
    }
    // The event is only watched; the base class lets it go on to the grid.
    return QWidget::eventFilter(watched, event);
}

void ForceTableView::setCell(int row, int column, const QString& text) {
    // An item is made once per cell and then keeps its alignment, which depends on the column
    // alone. Equal text is not set again, which saves the change signal and the repaint.
    QTableWidgetItem* item = grid_->item(row, column);
    if (item == nullptr) {
        grid_->setItem(row, column, cell(text, column));
    } else if (item->text() != text) {
        item->setText(text);
    }
}

// Every column as wide as its title and its longest text. Numbers are measured by their
// length in digits, which all have one width: measuring every cell would cost more than the
// rest of a refresh.
void ForceTableView::fitColumns(const ForceTableCells& cells) {
    const QFontMetrics cellFont = grid_->fontMetrics();
    const QFontMetrics titleFont = grid_->horizontalHeader()->fontMetrics();
    // Two digits' width of air. With digits 7 pixels wide, 1234.5 counts as 6 digits: 42 + 14 = 56
    // pixels, unless the title is wider.
    const int padding = 2 * cellFont.horizontalAdvance('0');
    for (int column = 0; column < int(cells.header.size()); ++column) {
        int width = 0;
        // header_ must already hold the titles of these cells, so setHeader() runs first. Titles
        // and labels may have several lines, and the longest one counts.
        for (const QString& line : header_[column].split('\n')) {
            width = std::max(width, titleFont.horizontalAdvance(line));
        }
        for (const std::vector<std::string>& row : cells.rows) {
            // Each row needs at least as many texts as there are titles; the index is not checked.
            const std::string& text = row[std::size_t(column)];
            if (column == 1) {
                for (const QString& line : qtext(text).split('\n')) {
                    width = std::max(width, cellFont.horizontalAdvance(line));
                }
            } else {
                width = std::max(width,
                                 cellFont.horizontalAdvance(QString(qsizetype(text.size()), '0')));
            }
        }
        if (grid_->columnWidth(column) != width + padding) {
            // This also resizes the fixed columns through the constructor's connection. A width
            // the user dragged lasts until the next fill.
            grid_->setColumnWidth(column, width + padding);
        }
    }
}

void ForceTableView::copy() const {
    // Built from the table and not from the grid, so the selection plays no part: the whole table
    // is copied.
    QGuiApplication::clipboard()->setText(qtext(forceTableTabSeparated(table_, baseline_)));
}

void ForceTableView::saveCsv() {
    const std::optional<platform::FileChoice> choice = ui_.chooseFileToSave(
        "Save Force Table", platform::dialogFolder(platform::FileKind::Table), "*.csv");
    if (!choice) {
        return;
    }
    // Remembered before writing, so the next dialog opens in this folder even if the save fails.
    platform::rememberDialogFolder(platform::FileKind::Table, choice->folder);
    // The button is not run by the action processor, so it reports its own errors.
    try {
        replaceFileWithBytes(choice->folder / choice->name, forceTableCsv(table_, baseline_),
                             "The force table");
    } catch (const std::exception& e) {
        ui_.showError(e.what());
    }
}

platform::Figure* forceTableWindow(platform::UserInterface& ui) {
    platform::Figure* window =
        platform::Figures::createUnnumbered(forceTableTitle, platform::panelColour);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout hands the view to the window, which deletes it along with itself.
    layout->addWidget(new ForceTableView(ui));
    // On a laptop's screen it narrows to fit.
    window->setScreenSizeAtTopLeft({1200, 420}, 40);
    return window;
}

ForceTableView& forceTableViewOf(const platform::Figure& window) {
    // The search goes by type through all children, so it does not depend on how the window is
    // laid out.
    auto* view = window.findChild<ForceTableView*>();
    if (view == nullptr) {
        throw Error("The window \"" + window.windowTitle().toStdString() +
                    "\" holds no force table.");
    }
    return *view;
}

}  // namespace kav
