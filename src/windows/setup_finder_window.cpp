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
#include <QThreadPool>
#include <QVBoxLayout>
#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

namespace kav {

// One search on its own thread. The window that started it is `receiver` until the window
// goes: the thread reports the end only while holding `mutex` and only to a receiver that is
// still there, and the window clears it under the same mutex before it is destroyed.
struct SearchJob {
    FinderSearchInput input;
    FinderProgress progress;
    FinderResult result;
    std::string failure;
    bool cancelledByUser = false;  // touched on the user-interface thread only
    std::mutex mutex;
    QObject* receiver = nullptr;
};

namespace {

constexpr int progressDelayMs = 200;  // searches shorter than this show no progress
constexpr int progressTickMs = 50;
constexpr int typedColumns = 3;
constexpr int completeCount = 10;

QString text(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString unitHeader(const char* what, const char* unit) {
    return QString("%1 (%2)").arg(what, unit);
}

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

QStringList combinationHeaders(const QString& prefix, bool scores, UnitSystem units) {
    QStringList h{prefix + "Valve", prefix + "Spring", prefix + "HS", prefix + "LS"};
    if (scores) {
        h << unitHeader("RMS", forceUnit(units))
          << unitHeader("Largest difference", forceUnit(units));
    }
    return h;
}

QStringList completeHeaders(UnitSystem units) {
    return combinationHeaders("Comp. ", false, units) + combinationHeaders("Reb. ", true, units);
}

// What the message line adds about a branch that was not searched.
std::string unsearched(const FinderResult& r) {
    std::string text;
    for (const auto& [finding, name] :
         {std::pair{&r.compression, "compression"}, std::pair{&r.rebound, "rebound"}}) {
        if (finding->targetPoints == 0) {
            text += std::string(" No ") + name +
                    " search: its target has no point between vmin and vmax.";
        }
    }
    return text;
}

void setCell(QTableWidget* t, int row, int column, const QString& value) {
    t->setItem(row, column, new QTableWidgetItem(value));
}

// Valve, spring, HS and LS of `c` as the popups show them, from column `first` on.
void setItems(QTableWidget* t, int row, int first, const FoundCombination& c,
              const BranchPopups& items) {
    const std::string* texts[] = {&items.valves[std::size_t(c.valve - 1)],
                                  &items.springs[std::size_t(c.spring - 1)],
                                  &items.highSpeed[std::size_t(c.highSpeed - 1)],
                                  &items.lowSpeed[std::size_t(c.lowSpeed - 1)]};
    for (int i = 0; i < 4; ++i) {
        setCell(t, row, first + i, text(*texts[i]));
    }
}

void setScores(QTableWidget* t, int row, int first, double rms, double maxDifference) {
    setCell(t, row, first, QString::number(rms, 'g', 6));
    setCell(t, row, first + 1, QString::number(maxDifference, 'g', 6));
}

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
    line += QString(line.isEmpty() ? "" : "; ") +
            QString("%1 %2 (%3)").arg(branch).arg(s.total()).arg(parts.join(", "));
}

QString skippedLine(const FinderResult& r) {
    QString line;
    appendReasons(line, "compression", r.compression.skipped);
    appendReasons(line, "rebound", r.rebound.skipped);
    return "Not ranked: " + (line.isEmpty() ? QString("none") : line) + ".";
}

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

QPushButton* button(const char* title, const char* name) {
    auto* b = new QPushButton(title);
    b->setObjectName(name);
    return b;
}

}  // namespace

SetupFinderPanel::SetupFinderPanel(FinderCallbacks callbacks) : callbacks_(std::move(callbacks)) {
    auto* layout = new QVBoxLayout(this);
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
    for (QWidget* w : {static_cast<QWidget*>(searchButton_), static_cast<QWidget*>(progressBar_),
                       static_cast<QWidget*>(cancelButton_)}) {
        actionsRow->addWidget(w);
    }
    actionsRow->addStretch();
    layout->addLayout(actionsRow);
    cancelButton_->hide();
    progressBar_->hide();
    message_ = new QLabel;
    message_->setObjectName("message");
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message_);

    compression_ = table("compressionresults", combinationHeaders("", true, units_));
    rebound_ = table("reboundresults", combinationHeaders("", true, units_));
    complete_ = table("completeresults", completeHeaders(units_));
    skipped_ = new QLabel;
    skipped_->setObjectName("skipped");
    skipped_->setWordWrap(true);
    layout->addWidget(heading("Compression: best ten"));
    layout->addWidget(compression_);
    layout->addWidget(heading("Rebound: best ten"));
    layout->addWidget(rebound_);
    layout->addWidget(heading("Best complete set-ups"));
    layout->addWidget(complete_);
    layout->addWidget(skipped_);

    auto* useRow = new QHBoxLayout;
    useButton_ = button("Use", "use");
    useButton_->setToolTip("Puts the chosen set-up into the main window's eight popups.");
    plotButton_ = button("Plot", "plot");
    plotButton_->setToolTip("Puts the chosen set-up into the main window and plots it.");
    useRow->addWidget(useButton_);
    useRow->addWidget(plotButton_);
    useRow->addStretch();
    layout->addLayout(useRow);
    setUnitSystem(UnitSystem::US);

    connect(searchButton_, &QPushButton::clicked, this, [this] {
        if (!searching() && callbacks_.search) {
            callbacks_.search(*this);
        }
    });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelSearch(); });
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
    connect(complete_, &QTableWidget::currentCellChanged, this,
            [this](int row) { chooseComplete(row); });
    progressTimer_.setInterval(progressTickMs);
    connect(&progressTimer_, &QTimer::timeout, this, [this] { showProgress(); });
}

SetupFinderPanel::~SetupFinderPanel() {
    detachJob();
}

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
    choose(targetChoice_->currentIndex());
    for (const TypedTargetRow& r : defaultTypedRows(units_)) {
        const int at = typed_->rowCount();
        typed_->insertRow(at);
        setCell(typed_, at, 0, text(r.velocity));
    }
}

FinderTargetKind SetupFinderPanel::targetKind() const {
    return FinderTargetKind(targetChoice_->currentIndex());
}

int SetupFinderPanel::storedCurveNumber() const {
    return curveNumber_->value();
}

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

void SetupFinderPanel::setUnitSystem(UnitSystem units) {
    if (units != units_) {
        const std::vector<TypedTargetRow> rows = convertTypedRows(typedRows(), units_, units);
        for (int row = 0; row < int(rows.size()); ++row) {
            const TypedTargetRow& r = rows[std::size_t(row)];
            int column = 0;
            for (const std::string* cell : {&r.velocity, &r.compression, &r.rebound}) {
                setCell(typed_, row, column++, text(*cell));
            }
        }
    }
    units_ = units;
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
}

QString SetupFinderPanel::message() const {
    return message_->text();
}

void SetupFinderPanel::startSearch(FinderSearchInput input) {
    if (searching()) {
        return;
    }
    auto job = std::make_shared<SearchJob>();
    job->input = std::move(input);
    job->receiver = this;
    job_ = job;
    searchButton_->setEnabled(false);
    showMessage("Searching...");
    elapsed_.start();
    progressTimer_.start();
    // On Qt's pool of threads, which the application waits for when it ends: a search still
    // running then (cancelled with its window) never outlives the program's data.
    QThreadPool::globalInstance()->start([job] {
        try {
            job->result = findSetups(*job->input.matrix, job->input.bleedData, job->input.request,
                                     &job->progress);
        } catch (const std::exception& e) {
            job->failure = e.what();
        }
        const std::lock_guard lock(job->mutex);
        if (job->receiver != nullptr) {
            auto* panel = static_cast<SetupFinderPanel*>(job->receiver);
            QMetaObject::invokeMethod(
                panel, [panel, job] { panel->finishSearch(job); }, Qt::QueuedConnection);
        }
    });
}

void SetupFinderPanel::cancelSearch() {
    if (!searching()) {
        return;
    }
    job_->cancelledByUser = true;
    job_->progress.cancel = true;
    showMessage("Cancelling...");
}

void SetupFinderPanel::detachJob() {
    if (job_ == nullptr) {
        return;
    }
    job_->progress.cancel = true;
    const std::lock_guard lock(job_->mutex);
    job_->receiver = nullptr;
}

void SetupFinderPanel::showProgress() {
    if (!searching() || elapsed_.elapsed() < progressDelayMs) {
        return;
    }
    const std::size_t total = job_->progress.total.load();
    progressBar_->setRange(0, total == 0 ? 0 : 1000);
    if (total != 0) {
        progressBar_->setValue(int(1000.0 * double(job_->progress.done.load()) / double(total)));
    }
    progressBar_->show();
    cancelButton_->show();
}

void SetupFinderPanel::finishSearch(const std::shared_ptr<SearchJob>& job) {
    if (job != job_) {
        return;
    }
    job_.reset();
    progressTimer_.stop();
    progressBar_->hide();
    cancelButton_->hide();
    searchButton_->setEnabled(true);
    if (job->cancelledByUser || job->result.cancelled) {
        showResult(nullptr, job->input);
        showMessage("The search was cancelled.");
    } else if (!job->failure.empty()) {
        showResult(nullptr, job->input);
        showMessage("The search failed: " + job->failure);
    } else {
        showResult(&job->result, job->input);
        showMessage("Searched in " + std::to_string(elapsed_.elapsed()) + " ms." +
                    unsearched(job->result));
    }
}

void SetupFinderPanel::showResult(const FinderResult* found, const FinderSearchInput& input) {
    const FinderRequest& r = input.request;
    shown_.reset();
    if (found != nullptr) {
        shown_ = *found;
    }
    const FinderResult result = found != nullptr ? *found : FinderResult{};
    setResultHeaders(input.units);
    fillBranch(compression_, result.compression, r.compression);
    fillBranch(rebound_, result.rebound, r.rebound);

    completeSetups_ = bestCompleteSetups(result, completeCount);
    complete_->setRowCount(int(completeSetups_.size()));
    for (int row = 0; row < int(completeSetups_.size()); ++row) {
        const CompleteSetup& s = completeSetups_[std::size_t(row)];
        setItems(complete_, row, 0, s.compression, r.compression);
        setItems(complete_, row, 4, s.rebound, r.rebound);
        setScores(complete_, row, 8, s.rms, s.maxDifference);
    }
    skipped_->setText(found != nullptr ? skippedLine(result) : QString());
    if (!completeSetups_.empty()) {
        complete_->selectRow(0);
    }
}

void SetupFinderPanel::chooseComplete(int row) {
    if (!shown_ || row < 0 || row >= int(completeSetups_.size())) {
        return;
    }
    const CompleteSetup& s = completeSetups_[std::size_t(row)];
    compression_->selectRow(rowOf(shown_->compression, s.compression));
    rebound_->selectRow(rowOf(shown_->rebound, s.rebound));
}

ChosenSetup SetupFinderPanel::chosenSetup() const {
    if (!shown_) {
        return {};
    }
    return {chosenIn(compression_, shown_->compression), chosenIn(rebound_, shown_->rebound)};
}

platform::Figure* setupFinderWindow(QWidget* owner, FinderCallbacks callbacks) {
    platform::Figure* window =
        platform::Figures::createUnnumbered("Set-up Finder", platform::panelColour);
    window->setObjectName("SetupFinder");
    window->setParent(owner, Qt::Window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The panel needs more room than a small screen at a large display scale has: it
    // scrolls there rather than reaching beyond the screen.
    auto* scroll = new QScrollArea;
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

SetupFinderPanel* finderPanel(platform::Figure& window) {
    return window.findChild<SetupFinderPanel*>();
}

}  // namespace kav
