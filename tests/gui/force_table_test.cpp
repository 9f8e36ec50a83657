// The force table window: opened through its own function, it lists the stored curves as the
// comparison plot draws them and follows Plot, Clear and the unit buttons; Copy and Save CSV...

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <csignal>
#include <fstream>
#include <sstream>

#include "core/analysis/comparison_velocities.h"
#include "core/analysis/target_score.h"
#include "core/error.h"
#include "core/text/line_names.h"
#include "fresh_settings.h"
#include "program.h"
#include "test_files.h"
#include "windows/force_table_window.h"

namespace kav::test {
namespace {

using ::testing::HasSubstr;

// The window opened for a test, closed (and so deleted) with this object.
struct OpenTable {
    explicit OpenTable(Program& p) : window(&p.open("forcetable", forceTableTitle)) {}
    ~OpenTable() {
        if (window) {
            window->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    OpenTable(const OpenTable&) = delete;
    OpenTable& operator=(const OpenTable&) = delete;

    QTableWidget& grid() const { return *window->findChild<QTableWidget*>("forceTable"); }
    QString text(int row, int column) const {
        const QTableWidgetItem* item = grid().item(row, column);
        return item ? item->text() : QString("<no item>");
    }
    QString header(int column) const { return grid().horizontalHeaderItem(column)->text(); }
    void press(const char* button) const { window->findChild<QPushButton*>(button)->click(); }

    QPointer<platform::Figure> window;
};

// The force at each comparison velocity of a line as the plot draws it, with one decimal.
std::vector<QString> drawnForces(const platform::Axes::Line& line, UnitSystem system) {
    std::vector<QString> out;
    for (double v : comparisonVelocities(system)) {
        const std::optional<double> f = forceAtVelocity(line.x, line.y, v);
        out.push_back(f ? QString::number(*f, 'f', 1) : QString());
    }
    return out;
}

// Row `row` of the table shows curve `curve` under its two label lines as window 2 draws it:
// its compression forces in
// columns 2 to 6 and its rebound forces in 7 to 11. Each curve is drawn as two lines named by
// its number and branch, compression first.
void expectRowAsDrawn(const Program& p, const OpenTable& t, int row, int curve, UnitSystem system) {
    // Both label lines, the second without the spaces that lead it in the legend.
    const std::string& firstLabelLine = p.state.curve(curve).curveID1;
    const QString label = QString::fromStdString(firstLabelLine) + "\n" +
                          QString::fromStdString(p.state.curve(curve).curveID2).trimmed();
    std::vector<platform::Axes::Line> branches;
    for (const Branch branch : {Branch::Compression, Branch::Rebound}) {
        const QString name = QString::fromStdString(storedCurveLineName(firstLabelLine, branch));
        for (const platform::Axes::Line& line : p.state.plothandle->lines()) {
            if (line.name == name) {
                branches.push_back(line);
            }
        }
    }
    ASSERT_EQ(branches.size(), 2u) << "curve " << curve;
    EXPECT_EQ(t.text(row, 0), QString::number(curve));
    EXPECT_EQ(t.text(row, 1), label);
    for (int branch = 0; branch < 2; ++branch) {
        const auto expected = drawnForces(branches[std::size_t(branch)], system);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(t.text(row, 2 + 5 * branch + i), expected[std::size_t(i)])
                << "curve " << curve << " branch " << branch << " velocity " << i;
        }
    }
}

void plotTwoDifferentCurves(Program& p) {
    p.press("view");
    p.controls.setPosition("LSC", 3);
    p.press("view");
}

TEST(ForceTableWindow, FollowsPlotUnitsAndClear) {
    Program p;
    OpenTable t(p);
    EXPECT_EQ(t.window->windowTitle(), "Force Table");
    EXPECT_TRUE(t.window->isVisible());
    EXPECT_EQ(t.grid().rowCount(), 0);

    plotTwoDifferentCurves(p);
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    ASSERT_EQ(t.grid().rowCount(), 2);
    expectRowAsDrawn(p, t, 0, 1, UnitSystem::US);
    expectRowAsDrawn(p, t, 1, 2, UnitSystem::US);
    EXPECT_EQ(t.header(2), "Compression\n1 inches/s\n(lbs)");
    EXPECT_EQ(t.text(0, 12), "0.0") << "curve 1 is the baseline";
    EXPECT_NE(t.text(1, 12), "0.0") << "curve 2 has other low-speed clicks";

    click(p, "SIUnits");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    EXPECT_EQ(t.header(2), "Compression\n0.025 m/s\n(N)");
    expectRowAsDrawn(p, t, 1, 2, UnitSystem::SI);

    p.controls.setValue("clearall", 0);  // "All" off: curve 1 stays
    p.press("clear");
    EXPECT_EQ(t.grid().rowCount(), 1);
    expectRowAsDrawn(p, t, 0, 1, UnitSystem::SI);
    p.controls.setValue("clearall", 1);
    p.press("clear");
    EXPECT_EQ(t.grid().rowCount(), 0);
    EXPECT_TRUE(p.ui.errors.empty());
}

TEST(ForceTableWindow, BaselineChosenByTheUserStaysThroughAPlot) {
    Program p;
    OpenTable t(p);
    plotTwoDifferentCurves(p);
    auto* chooser = t.window->findChild<QComboBox*>("baseline");
    ASSERT_EQ(chooser->count(), 2);
    emit chooser->activated(1);  // the user picks "Curve 2"
    EXPECT_EQ(t.text(1, 12), "0.0");
    EXPECT_NE(t.text(0, 12), "0.0");
    p.press("view");
    EXPECT_EQ(chooser->currentText(), "Curve 2");
    EXPECT_EQ(t.text(1, 17), "0.0");
    // Curve 2 cleared away: the baseline goes back to curve 1.
    p.controls.setValue("clearall", 0);
    p.press("clear");
    EXPECT_EQ(chooser->currentText(), "Curve 1");
    EXPECT_EQ(t.text(0, 12), "0.0");
}

// Scrolled sideways to the last change column in a narrow window, every row still shows its
// curve number and both label lines at the left edge: the fixed columns lie there, over the
// table's own first columns, which have scrolled away under them.
TEST(ForceTableWindow, CurveAndLabelStayAtTheLeftWhileTheNumbersScrollSideways) {
    Program p;
    OpenTable t(p);
    plotTwoDifferentCurves(p);
    t.window->resize(520, 300);
    QApplication::sendPostedEvents();
    QTableWidget& grid = t.grid();
    auto* fixed = t.window->findChild<QTableView*>("forceTableFixed");
    ASSERT_NE(fixed, nullptr);
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    QApplication::sendPostedEvents();
    ASSERT_LT(grid.columnViewportPosition(1), 0) << "the table did not scroll its labels away";
    EXPECT_TRUE(grid.columnViewportPosition(grid.columnCount() - 1) < grid.viewport()->width());

    EXPECT_TRUE(fixed->isVisible());
    EXPECT_EQ(fixed->geometry().left(), grid.frameWidth());
    EXPECT_EQ(fixed->width(), grid.columnWidth(0) + grid.columnWidth(1));
    EXPECT_EQ(fixed->model()->headerData(1, Qt::Horizontal).toString(), "Label");
    EXPECT_FALSE(fixed->isColumnHidden(1));
    EXPECT_TRUE(fixed->isColumnHidden(2));
    for (int row = 0; row < grid.rowCount(); ++row) {
        const int y = fixed->rowViewportPosition(row) + fixed->rowHeight(row) / 2;
        for (int column = 0; column < 2; ++column) {
            const QModelIndex shown =
                fixed->indexAt(QPoint(fixed->columnViewportPosition(column) + 4, y));
            EXPECT_EQ(shown.row(), row);
            EXPECT_EQ(shown.column(), column);
            EXPECT_EQ(shown.data().toString(), t.text(row, column));
        }
        // Tall enough for both label lines.
        EXPECT_GE(fixed->rowHeight(row), 2 * fixed->fontMetrics().lineSpacing()) << row;
    }
    EXPECT_THAT(t.text(1, 1).toStdString(), HasSubstr("\n"));
}

TEST(ForceTableWindow, OneWindowThatEndsCleanlyWhenClosed) {
    Program p;
    platform::Figure* first = &p.open("forcetable", forceTableTitle);
    EXPECT_EQ(&p.open("forcetable", forceTableTitle), first);
    first->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.figures.named(forceTableTitle), nullptr);
    p.press("view");  // no window to follow it
    EXPECT_TRUE(p.ui.errors.empty());
    OpenTable again(p);
    EXPECT_EQ(again.grid().rowCount(), 1);
}

// The hook the table follows by: called after every action, a failed one too, until the
// subscription ends; an observer's error reaches the user as an action's does.
TEST(ActionObservers, CalledAfterEveryActionUntilTheSubscriptionEnds) {
    Program p;
    std::vector<int> counters;
    bool fail = false;
    std::optional<Processor::Subscription> subscription =
        p.processor.afterEachAction([&](ActionContext& c) {
            counters.push_back(c.state.counter);
            if (fail) {
                throw Error("The table could not follow.");
            }
        });
    p.press("view");
    const std::string xmin = p.controls.text("xmin");
    p.controls.setText("xmin", "abc");
    p.press("rescale");
    ASSERT_EQ(p.ui.errors.size(), 1u) << "rescale refuses the limit";
    p.controls.setText("xmin", xmin);
    fail = true;
    p.press("view");
    EXPECT_EQ(p.ui.errors.back(), "The table could not follow.");
    subscription.reset();
    p.press("view");
    EXPECT_EQ(counters, (std::vector<int>{2, 2, 3}));
}

std::vector<QStringList> tabSeparatedLines(const QString& text) {
    std::vector<QStringList> lines;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        lines.push_back(line.split('\t'));
    }
    return lines;
}

TEST(ForceTableWindow, CopyPutsTheShownTableOnTheClipboardAsTabSeparatedText) {
    Program p;
    OpenTable t(p);
    plotTwoDifferentCurves(p);
    t.press("copy");
    const std::vector<QStringList> lines = tabSeparatedLines(QGuiApplication::clipboard()->text());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[0][0].toStdString(), HasSubstr("interpolated linearly between samples"));
    EXPECT_THAT(lines[0][0].toStdString(), HasSubstr("in lbs at 1, 2, 3, 5 and 10 inches/s"));
    const QTableWidget& grid = t.grid();
    ASSERT_EQ(lines[1].size(), grid.columnCount());
    for (int column = 0; column < grid.columnCount(); ++column) {
        EXPECT_EQ(lines[1][column], t.header(column).replace('\n', ' '));
        for (int row = 0; row < grid.rowCount(); ++row) {
            // A label's two lines are one line of text, joined by four spaces.
            EXPECT_EQ(lines[std::size_t(2 + row)][column],
                      t.text(row, column).replace('\n', "    "));
        }
    }
}

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(ForceTableWindow, SaveCsvWritesTheTable) {
    const FreshSettings settings;
    const FreshHome home;
    Program p;
    OpenTable t(p);
    plotTwoDifferentCurves(p);
    const std::filesystem::path file = p.folder() / "forces.csv";
    answerWith(p, file);
    t.press("saveCsv");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    EXPECT_EQ(p.ui.dialogs.back().pattern, "*.csv");
    EXPECT_EQ(p.ui.dialogs.back().folder, home.documents() / "");
    const ForceTableView& view = forceTableViewOf(*t.window);
    EXPECT_EQ(contentsOf(file), forceTableCsv(view.table(), 1));
    EXPECT_THAT(contentsOf(file), HasSubstr("\nCurve,Label,Compression 1 inches/s (lbs),"));
}

// Files cannot grow beyond a few bytes while it lives: writing fails as on a full disk, also
// for the superuser whom file permissions do not bind.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

TEST(ForceTableWindow, FailedSaveNamesTheFileAndLeavesTheOldOne) {
    Program p;
    OpenTable t(p);
    p.press("view");
    const std::filesystem::path file = writeFile(p.folder() / "out" / "forces.csv", "old table");
    answerWith(p, file);
    {
        const FileSizeLimit full(16);
        t.press("saveCsv");
    }
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_THAT(p.ui.errors[0], HasSubstr("The force table could not be saved to"));
    EXPECT_THAT(p.ui.errors[0], HasSubstr(file.string()));
    EXPECT_EQ(contentsOf(file), "old table");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1)
        << "no temporary file is left behind";
}

}  // namespace
}  // namespace kav::test
