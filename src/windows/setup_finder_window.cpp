/*
 * Builds the panel that asks for a target curve, starts a search through callbacks and lists the
 * combinations that come closest. A finding passed to showSearchEnd is kept unchanged in found_
 * with the units it was made in; showFinding converts it into shownResult_ and completeSetups_,
 * and the tables are filled from those two. A table row number is also the index into the matching
 * vector, so data and rows have to change together. A change of row in the complete list moves the
 * rows of the two branch lists, and a change there reports the new choice through the chosen
 * callback. The owner calls showSearching, then showProgress as often as it likes, then
 * showSearchEnd.
 */
#include "windows/setup_finder_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "core/analysis/finder_report.h"

namespace kav {

namespace {

// Velocity, compression force and rebound force, in that order. typedRows and setTypedRows both
// name the three cells one by one, so a change here means a change in both.
constexpr int typedColumns = 3;

// The byte count is passed along, so the conversion does not depend on a terminating zero.
QString text(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Both values go into one arg call, which replaces the markers in a single pass: a "%2" inside
// `what` would stay as it is.
QString unitHeader(const char* what, const char* unit) {
    return QString("%1 (%2)").arg(what, unit);
}

// Whole-row, single selection lets the current row stand for the one combination chosen, and with
// editing off the cells keep saying what the finding says. The table has no parent yet; the layout
// it is added to gives it one.
QTableWidget* table(const char* name, const QStringList& headers) {
    auto* t = new QTableWidget(0, int(headers.size()));
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return t;
}

// The column order is a contract with the code that fills the cells: names in columns 0 to 3,
// scores in 4 and 5.
QStringList combinationHeaders(const QString& prefix, bool scores, UnitSystem units) {
    QStringList h{prefix + "Valve", prefix + "Spring", prefix + "HS", prefix + "LS"};
    if (scores) {
        h << unitHeader("RMS", forceUnit(units))
          << unitHeader("Largest difference", forceUnit(units));
    }
    return h;
}

// Four compression names, then the rebound names with the scores, which makes ten columns: 0 to 3,
// 4 to 7, and 8 and 9 for the scores of the whole set-up.
QStringList completeHeaders(UnitSystem units) {
    return combinationHeaders("Comp. ", false, units) + combinationHeaders("Reb. ", true, units);
}

// The table owns the new item and deletes the one that was in the cell, so refilling a list needs
// no clean-up first.
void setCell(QTableWidget* t, int row, int column, const QString& value) {
    t->setItem(row, column, new QTableWidgetItem(value));
}

// Valve, spring, HS and LS of `c` as the popups show them, from column `first` on.
void setItems(QTableWidget* t, int row, int first, const FoundCombination& c,
              const BranchPopups& items) {
    // Positions in a combination count from 1 and the text lists from 0: valve 3 reads valves[2].
    // Each position must lie between 1 and the length of its list, so `items` has to be the popup
    // texts that the search ran with.
    const std::string* texts[] = {&items.valves[std::size_t(c.valve - 1)],
                                  &items.springs[std::size_t(c.spring - 1)],
                                  &items.highSpeed[std::size_t(c.highSpeed - 1)],
                                  &items.lowSpeed[std::size_t(c.lowSpeed - 1)]};
    for (int i = 0; i < 4; ++i) {
        setCell(t, row, first + i, text(*texts[i]));
    }
}

// Six significant digits, not six decimals: 1234.5678 shows as 1234.57, and 1234567 as
// 1.23457e+06.
void setScores(QTableWidget* t, int row, int first, double rms, double maxDifference) {
    setCell(t, row, first, QString::number(rms, 'g', 6));
    setCell(t, row, first + 1, QString::number(maxDifference, 'g', 6));
}

// Row i shows finding.best[i], and chosenIn and rowOf rely on that, so the table must not be
// sorted or filtered on its own. Shrinking the row count can change the current row and so run the
// chosen callback before the new cells are written.
void fillBranch(QTableWidget* t, const BranchFinding& finding, const BranchPopups& items) {
    t->setRowCount(int(finding.best.size()));
    for (int row = 0; row < int(finding.best.size()); ++row) {
        const FoundCombination& c = finding.best[std::size_t(row)];
        setItems(t, row, 0, c, items);
        setScores(t, row, 4, c.rms, c.maxDifference);
    }
    if (!finding.best.empty()) {
        t->selectRow(0);
    }
}

// With 3 combinations lacking data, 2 falling short and a total of 5, this adds "compression 5 (3
// missing data, 2 short of the largest target velocity)". A branch with a total of zero adds
// nothing.
void appendReasons(QString& line, const char* branch, const SkippedCombinations& s) {
    if (s.total() == 0) {
        return;
    }
    const std::pair<std::size_t, const char*> reasons[] = {
        {s.missingData, "missing data"},
        {s.shortGrid, "force grid under 100 points"},
        {s.correctionAtEnd, "correction on the last point"},
        {s.unusableData, "unusable data"},
        {s.notReaching, "short of the largest target velocity"},
    };
    QStringList parts;
    for (const auto& [count, why] : reasons) {
        if (count != 0) {
            parts << QString("%1 %2").arg(count).arg(why);
        }
    }
    // The separator depends on the text so far, so a line that begins with rebound, because
    // compression skipped nothing, has no leading "; ".
    line += QString(line.isEmpty() ? "" : "; ") +
            QString("%1 %2 (%3)").arg(branch).arg(s.total()).arg(parts.join(", "));
}

QString skippedLine(const FinderResult& r) {
    QString line;
    appendReasons(line, "compression", r.compression.skipped);
    appendReasons(line, "rebound", r.rebound.skipped);
    return "Not ranked: " + (line.isEmpty() ? QString("none") : line) + ".";
}

// Compares the four positions and leaves the scores out, since they are converted floating-point
// numbers and no part of a combination's identity. Returns -1 when the combination is not among
// the branch's best.
int rowOf(const BranchFinding& finding, const FoundCombination& c) {
    for (std::size_t i = 0; i < finding.best.size(); ++i) {
        const FoundCombination& b = finding.best[i];
        if (b.valve == c.valve && b.spring == c.spring && b.highSpeed == c.highSpeed &&
            b.lowSpeed == c.lowSpeed) {
            return int(i);
        }
    }
    return -1;
}

// The current row is -1 while nothing is chosen, which gives no combination. The upper bound is
// that of the finding, not of the table, because the two can differ for a moment while a list is
// being refilled.
std::optional<FoundCombination> chosenIn(const QTableWidget* t, const BranchFinding& finding) {
    const int row = t->currentRow();
    if (row < 0 || row >= int(finding.best.size())) {
        return std::nullopt;
    }
    return finding.best[std::size_t(row)];
}

QLabel* heading(const char* title) {
    auto* label = new QLabel(title);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A line that shows texts the engineer typed or chose (velocities, file names, targets): plain
// text, so that "<b>x</b>" reads as typed and is never taken for markup.
QLabel* plainLine(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The words under the lists about what the search could not rank: per branch, how many
// combinations stop short of the largest target velocity and how far the farthest reaches,
// a branch that ended with nothing ranked, and how far "Limit to reach" would cut the range.
QString reachWords(const FinderResult& r, UnitSystem units) {
    QStringList lines;
    for (const auto& [f, branch] :
         {std::pair{&r.compression, "compression"}, std::pair{&r.rebound, "rebound"}}) {
        if (const std::string line = reachLine(*f, branch, units); !line.empty()) {
            lines << text(line) + ".";
        }
        // A branch for which the target has no points is passed over: there an empty ranking is no
        // news.
        if (f->targetPoints > 0 && f->ranked == 0) {
            const std::string others = otherSkipReasons(f->skipped);
            lines << QString("No %1 combination is ranked%2.")
                         .arg(branch, others.empty() ? QString() : ": " + text(others));
        }
    }
    // showReach makes the same test for the button, so this sentence and "Limit to reach" appear
    // and vanish together.
    if (const double cut = limitToReach(r); cut > 0.0) {
        lines << QString("Limit to reach searches again with vmax cut to %1 %2.")
                     .arg(text(reachText(cut)), velocityUnit(units));
    }
    return lines.join('\n');
}

int currentRowOf(const QTableWidget* t) {
    return t->currentRow();
}

// A remembered row can be -1 (nothing was chosen) or lie beyond a list that is now shorter; both
// leave the choice as the refill made it.
void restoreRow(QTableWidget* t, int row) {
    if (row >= 0 && row < t->rowCount()) {
        t->selectRow(row);
    }
}

QPushButton* button(const char* title, const char* name) {
    auto* b = new QPushButton(title);
    b->setObjectName(name);
    return b;
}

}  // namespace

SetupFinderPanel::SetupFinderPanel(FinderCallbacks callbacks) : callbacks_(std::move(callbacks)) {
    auto* layout = new QVBoxLayout(this);
    // Needs the layout created just above: buildTargetRow fetches it from the parent and adds its
    // row and the typed table to it.
    buildTargetRow(this);
    auto* hardware = new QLabel(
        "Piston, shafts, motion ratio and velocity range (vmin to vmax) as the main window "
        "shows them. Ctrl+F in the main window opens this window.");
    hardware->setWordWrap(true);
    layout->addWidget(hardware);

    auto* actionsRow = new QHBoxLayout;
    searchButton_ = button("Search", "search");
    cancelButton_ = button("Cancel", "cancel");
    progressBar_ = new QProgressBar;
    progressBar_->setObjectName("progress");
    // The casts give the braced list one element type, without which the loop does not compile.
    for (QWidget* w : {static_cast<QWidget*>(searchButton_), static_cast<QWidget*>(progressBar_),
                       static_cast<QWidget*>(cancelButton_)}) {
        actionsRow->addWidget(w);
    }
    actionsRow->addStretch();
    layout->addLayout(actionsRow);
    cancelButton_->hide();
    progressBar_->hide();
    message_ = plainLine("message");
    layout->addWidget(message_);
    staleLine_ = plainLine("stale");
    staleLine_->setStyleSheet("color: #a00000;");
    staleLine_->hide();
    layout->addWidget(staleLine_);

    compression_ = table("compressionresults", combinationHeaders("", true, units_));
    rebound_ = table("reboundresults", combinationHeaders("", true, units_));
    complete_ = table("completeresults", completeHeaders(units_));
    skipped_ = plainLine("skipped");
    reach_ = plainLine("reach");
    limitButton_ = button("Limit to reach", "limittoreach");
    limitButton_->setToolTip(
        "Searches again with vmax cut at the farthest reach, so that the combinations whose "
        "curves stop short of the largest target velocity are ranked too.");
    layout->addWidget(heading("Compression: best ten"));
    layout->addWidget(compression_);
    layout->addWidget(heading("Rebound: best ten"));
    layout->addWidget(rebound_);
    layout->addWidget(heading("Best complete set-ups"));
    layout->addWidget(complete_);
    layout->addWidget(skipped_);
    auto* reachRow = new QHBoxLayout;
    reachRow->addWidget(reach_, 1);
    reachRow->addWidget(limitButton_, 0, Qt::AlignTop);
    layout->addLayout(reachRow);
    reach_->hide();
    limitButton_->hide();

    auto* useRow = new QHBoxLayout;
    useButton_ = button("Use", "use");
    useButton_->setToolTip("Puts the chosen set-up into the main window's eight popups.");
    plotButton_ = button("Plot", "plot");
    plotButton_->setToolTip("Puts the chosen set-up into the main window and plots it.");
    useRow->addWidget(useButton_);
    useRow->addWidget(plotButton_);
    useRow->addStretch();
    layout->addLayout(useRow);
    // Comes after the tables exist because it writes their headers, and the typed table gets its
    // first headers here. No finding is held yet, so nothing is converted.
    setUnitSystem(UnitSystem::US);

    // An empty std::function throws when called, so each handler tests its callback first; an
    // owner may leave out those it does not need.
    connect(searchButton_, &QPushButton::clicked, this, [this] {
        if (!searching() && callbacks_.search) {
            callbacks_.search(*this);
        }
    });
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        if (searching() && callbacks_.cancel) {
            callbacks_.cancel(*this);
        }
    });
    connect(useButton_, &QPushButton::clicked, this, [this] {
        if (callbacks_.use) {
            callbacks_.use(*this, chosenSetup());
        }
    });
    connect(plotButton_, &QPushButton::clicked, this, [this] {
        if (callbacks_.plot) {
            callbacks_.plot(*this, chosenSetup());
        }
    });
    connect(limitButton_, &QPushButton::clicked, this, [this] {
        if (!searching() && !stale_ && shownResult_ && callbacks_.limitToReach) {
            callbacks_.limitToReach(*this);
        }
    });
    // Only the first of the signal's arguments, the new row, is taken. It fires for mouse,
    // keyboard and selectRow alike, but not when the cell is already the current one.
    connect(complete_, &QTableWidget::currentCellChanged, this,
            [this](int row) { chooseComplete(row); });
    // Choosing one complete set-up can run this callback twice, once per branch list, and the
    // first call may see the new compression row beside the old rebound row.
    for (QTableWidget* list : {compression_, rebound_}) {
        connect(list, &QTableWidget::currentCellChanged, this, [this] {
            if (callbacks_.chosen) {
                callbacks_.chosen(*this, chosenSetup());
            }
        });
    }
}

// The positions of the popup's entries are read back as FinderTargetKind values, so the texts and
// the enum must keep the same order, with the car's corners behind them.
void SetupFinderPanel::buildTargetRow(QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Target:"));
    targetChoice_ = new QComboBox;
    targetChoice_->setObjectName("target");
    targetChoice_->addItems({"Imported curve", "Dynamometer run", "Stored curve", "Typed forces"});
    row->addWidget(targetChoice_);
    row->addWidget(new QLabel("Curve #"));
    curveNumber_ = new QSpinBox;
    curveNumber_->setObjectName("curvenumber");
    curveNumber_->setRange(1, 999);
    row->addWidget(curveNumber_);
    row->addStretch();
    static_cast<QVBoxLayout*>(parent->layout())->addLayout(row);

    typed_ = new QTableWidget(0, typedColumns);
    typed_->setObjectName("typedforces");
    typed_->verticalHeader()->setVisible(false);
    typed_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    typed_->setToolTip(
        "Forces at the wheel as the plot draws them: rebound below zero. "
        "A blank force is left out.");
    typed_->setMaximumHeight(180);
    parent->layout()->addWidget(typed_);
    const auto choose = [this](int kind) {
        curveNumber_->setEnabled(kind == int(FinderTargetKind::storedCurve));
        typed_->setVisible(kind == int(FinderTargetKind::typed));
    };
    connect(targetChoice_, &QComboBox::currentIndexChanged, this, choose);
    // The signal reports changes only, and the first entry became current before it was connected,
    // so the starting state is set by hand.
    choose(targetChoice_->currentIndex());
}

// Every corner has its own entry from `car` (4) on: entry 6 gives min(6, 4) = 4, which is `car`.
FinderTargetKind SetupFinderPanel::targetKind() const {
    return FinderTargetKind(std::min(targetChoice_->currentIndex(), int(FinderTargetKind::car)));
}

// Entry 6 gives 6 - 4 = 2, the third of allCorners. For the other targets the difference is
// negative and clamps to the first corner, so the answer means something only while targetKind()
// is `car`.
Corner SetupFinderPanel::carCorner() const {
    const int i = targetChoice_->currentIndex() - int(FinderTargetKind::car);
    return allCorners[std::size_t(std::clamp(i, 0, int(allCorners.size()) - 1))];
}

// Corners are added only while the popup holds just the four fixed entries, so a repeated call
// does not list them twice. If a corner was chosen when they are removed, the popup falls back to
// "Typed forces", the last entry left, and the typed table shows.
void SetupFinderPanel::offerCarTargets(bool offered) {
    const int first = int(FinderTargetKind::car);
    if (offered && targetChoice_->count() == first) {
        for (Corner c : allCorners) {
            targetChoice_->addItem(QString("Car: ") + cornerName(c));
        }
    } else if (!offered) {
        while (targetChoice_->count() > first) {
            targetChoice_->removeItem(targetChoice_->count() - 1);
        }
    }
}

void SetupFinderPanel::addSection(QWidget* section) {
    layout()->addWidget(section);
}

int SetupFinderPanel::storedCurveNumber() const {
    return curveNumber_->value();
}

// A cell that was never filled has no item and reads as an empty text. The texts are handed over
// as typed, without a check that they are numbers.
std::vector<TypedTargetRow> SetupFinderPanel::typedRows() const {
    std::vector<TypedTargetRow> rows;
    for (int row = 0; row < typed_->rowCount(); ++row) {
        std::string cells[typedColumns];
        for (int column = 0; column < typedColumns; ++column) {
            const QTableWidgetItem* item = typed_->item(row, column);
            cells[column] = item != nullptr ? item->text().toStdString() : std::string();
        }
        rows.push_back({cells[0], cells[1], cells[2]});
    }
    return rows;
}

// The row count becomes that of `rows`, so surplus rows go. The table starts with no rows, which
// means there is nowhere to type until this has been called.
void SetupFinderPanel::setTypedRows(const std::vector<TypedTargetRow>& rows) {
    typed_->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        const TypedTargetRow& r = rows[std::size_t(row)];
        int column = 0;
        for (const std::string* cell : {&r.velocity, &r.compression, &r.rebound}) {
            setCell(typed_, row, column++, text(*cell));
        }
    }
}

// Shown scores are recomputed from found_, but typed forces are not converted: a typed "100" stays
// "100" under the new header. A call with the units already in use refills nothing.
void SetupFinderPanel::setUnitSystem(UnitSystem units) {
    const bool convert = found_ && units != units_;
    // Has to be set before showFinding, which converts to units_.
    units_ = units;
    if (convert) {
        // The same rows stay chosen: only their numbers change.
        const int rows[] = {currentRowOf(compression_), currentRowOf(rebound_),
                            currentRowOf(complete_)};
        showFinding(*found_);
        // A complete set-up chooses its branches' rows: it goes first.
        restoreRow(complete_, rows[2]);
        // If complete row 2 was chosen and compression row 5 then picked by hand, restoring the
        // complete row pulls compression back to that set-up's row, and this line returns it to 5.
        restoreRow(compression_, rows[0]);
        restoreRow(rebound_, rows[1]);
    }
    setResultHeaders(units);
    typed_->setHorizontalHeaderLabels({unitHeader("Velocity", velocityUnit(units)),
                                       unitHeader("Compression force", forceUnit(units)),
                                       unitHeader("Rebound force", forceUnit(units))});
}

void SetupFinderPanel::setResultHeaders(UnitSystem units) {
    compression_->setHorizontalHeaderLabels(combinationHeaders("", true, units));
    rebound_->setHorizontalHeaderLabels(combinationHeaders("", true, units));
    complete_->setHorizontalHeaderLabels(completeHeaders(units));
}

void SetupFinderPanel::showMessage(const std::string& text) {
    message_->setText(QString::fromStdString(text));
    message_->setToolTip(message_->text());
}

QString SetupFinderPanel::message() const {
    return message_->text();
}

// Cancel and the bar stay hidden until showProgress. The flag set here is also what lets a click
// on Cancel through.
void SetupFinderPanel::showSearching() {
    searching_ = true;
    searchButton_->setEnabled(false);
    showMessage("Searching...");
}

// A range of 0 to 0 turns the bar into a busy indicator for a share that is not known. Otherwise a
// share of 0.25 shows as 250 of 1000.
void SetupFinderPanel::showProgress(std::optional<double> done) {
    progressBar_->setRange(0, done ? 1000 : 0);
    if (done) {
        progressBar_->setValue(int(1000.0 * *done));
    }
    progressBar_->show();
    cancelButton_->show();
}

// Without a finding the lists and the stale mark stay as they were, so a cancelled search does not
// make an outdated finding usable again.
void SetupFinderPanel::showSearchEnd(UnitSystem units, std::optional<FinderFinding> finding,
                                     const std::string& message) {
    searching_ = false;
    progressBar_->hide();
    cancelButton_->hide();
    searchButton_->setEnabled(true);
    if (finding) {
        found_ = std::move(finding);
        foundUnits_ = units;
        showFinding(*found_);
        setStale(false);
    }
    setResultHeaders(units_);
    showMessage(message);
    // Called explicitly because the row signals are not enough: if row 0 was current before and
    // after, none is sent, though the row may now hold another combination.
    if (callbacks_.chosen) {
        callbacks_.chosen(*this, chosenSetup());
    }
}

// The lists of `f`, converted to the panel's units; the first rows chosen. The shown result is
// set first: choosing a complete set-up chooses its rows in the branch lists.
void SetupFinderPanel::showFinding(const FinderFinding& f) {
    shownResult_ = convertedFinding(f.result, foundUnits_, units_);
    fillBranch(compression_, shownResult_->compression, f.compression);
    fillBranch(rebound_, shownResult_->rebound, f.rebound);
    // Replaced before the table's row count changes, since that can already move the current row
    // and call chooseComplete, which reads this vector.
    completeSetups_ = convertedSetups(f.complete, foundUnits_, units_);
    complete_->setRowCount(int(completeSetups_.size()));
    for (int row = 0; row < int(completeSetups_.size()); ++row) {
        const CompleteSetup& s = completeSetups_[std::size_t(row)];
        setItems(complete_, row, 0, s.compression, f.compression);
        setItems(complete_, row, 4, s.rebound, f.rebound);
        setScores(complete_, row, 8, s.rms, s.maxDifference);
    }
    if (!completeSetups_.empty()) {
        complete_->selectRow(0);
    }
    skipped_->setText(skippedLine(*shownResult_));
    showReach();
}

// Both the words and the button depend on the shown result, so this runs again after each
// conversion and the cut is named in the current units.
void SetupFinderPanel::showReach() {
    const QString words = shownResult_ ? reachWords(*shownResult_, units_) : QString();
    reach_->setText(words);
    reach_->setVisible(!words.isEmpty());
    limitButton_->setVisible(shownResult_ && limitToReach(*shownResult_) > 0.0);
}

void SetupFinderPanel::showStale(const std::string& line) {
    staleLine_->setText(text(line));
    setStale(true);
}

// The label keeps its last text after the mark is cleared, so the flag decides, not the label.
QString SetupFinderPanel::staleLine() const {
    return stale_ ? staleLine_->text() : QString();
}

// Search is left out of the greyed widgets, as a new finding is what clears the mark. The lists
// keep their rows, and chosenSetup still answers from them.
void SetupFinderPanel::setStale(bool stale) {
    stale_ = stale;
    staleLine_->setVisible(stale);
    for (QWidget* w : {static_cast<QWidget*>(compression_), static_cast<QWidget*>(rebound_),
                       static_cast<QWidget*>(complete_), static_cast<QWidget*>(useButton_),
                       static_cast<QWidget*>(plotButton_), static_cast<QWidget*>(limitButton_)}) {
        w->setEnabled(!stale);
    }
}

// The row is -1 when the list becomes empty. If a branch list lacks the set-up's combination,
// rowOf gives -1, which selectRow ignores, and that list keeps its row.
void SetupFinderPanel::chooseComplete(int row) {
    if (!shownResult_ || row < 0 || row >= int(completeSetups_.size())) {
        return;
    }
    const CompleteSetup& s = completeSetups_[std::size_t(row)];
    compression_->selectRow(rowOf(shownResult_->compression, s.compression));
    rebound_->selectRow(rowOf(shownResult_->rebound, s.rebound));
}

// The two sides are read independently, so the pair may be one that the complete list does not
// contain. Scores come in the panel's units, and before the first finding both sides are empty.
ChosenSetup SetupFinderPanel::chosenSetup() const {
    if (!shownResult_) {
        return {};
    }
    return {chosenIn(compression_, shownResult_->compression),
            chosenIn(rebound_, shownResult_->rebound)};
}

platform::Figure* setupFinderWindow(QWidget* owner, FinderCallbacks callbacks) {
    platform::Figure* window =
        platform::Figures::createUnnumbered(setupFinderTitle, platform::panelColour);
    window->setObjectName("SetupFinder");
    // The window flag is given again because setting a parent alone would turn the window into a
    // child widget drawn inside `owner`.
    window->setParent(owner, Qt::Window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The panel needs more room than a small screen at a large display scale has: it
    // scrolls there rather than reaching beyond the screen.
    auto* scroll = new QScrollArea;
    // Lets the panel grow with the window; otherwise it would keep its own size inside the scroll
    // area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* panel = new SetupFinderPanel(std::move(callbacks));
    // A style sheet on the window stops the palette at the scroll area: the panel takes the
    // window's own.
    panel->setAutoFillBackground(true);
    panel->setPalette(window->palette());
    scroll->setWidget(panel);
    layout->addWidget(scroll);
    // On a laptop's screen it shrinks to fit.
    window->setScreenSizeAtTopLeft({760, 820}, 40);
    return window;
}

// The search goes through all levels of children, which it must, as the panel sits inside the
// scroll area. The result is null for a window without such a panel.
SetupFinderPanel* finderPanel(platform::Figure& window) {
    return window.findChild<SetupFinderPanel*>();
}

}  // namespace kav
