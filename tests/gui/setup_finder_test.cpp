// The set-up finder window: a target from the shared state or typed, a search off the
// user-interface thread, and Use and Plot putting a found set-up into the main window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

#include "core/synthesis/valving_data.h"
#include "program.h"
#include "test_files.h"
#include "windows/setup_finder_window.h"

namespace kav::test {
namespace {

// The set-up plotted as curve 1: no popup at its start-up position.
const std::map<std::string, int> plotted = {
    {"CompressionValve", 2}, {"CompressionSpring", 1}, {"HSC", 5}, {"LSC", 12},
    {"ReboundValve", 4},     {"ReboundSpring", 3},     {"HSR", 8}, {"LSR", 20},
};

// Opening while the finder is already open gives back the same window, as the last test of the
// file checks, so tests may call this repeatedly without ending up with two finders.
platform::Figure& openFinder(Program& p) {
    return p.open("setupfinder", setupFinderTitle);
}

// Dereferences the pointer without a check, so `window` must be the finder's own window. The
// reference lives only as long as that window does: a test that closes it must not touch the panel
// afterwards.
SetupFinderPanel& panelOf(platform::Figure& window) {
    return *finderPanel(window);
}

// Finds the button by object name; a name that no button bears would dereference null.
// QPushButton::click does nothing on a disabled button, so a press has an effect only while the
// window offers that action.
void press(SetupFinderPanel& panel, const char* name) {
    panel.findChild<QPushButton*>(name)->click();
}

// Keeps the event loop turning, since the search runs off this thread and its end has to be
// handled here. The 20 ms is a ceiling, not a pause: processEvents returns as soon as no event is
// pending. After 60 s it gives up and returns false, so callers check the result before they read
// any list.
bool waitUntilIdle(const SetupFinderPanel& panel) {
    QElapsedTimer clock;
    clock.start();
    while (panel.searching() && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return !panel.searching();
}

// Positions count from 1, as the popups' items do for the controls. Tags that are not in the map
// keep their present position.
void setPopups(Program& p, const std::map<std::string, int>& positions) {
    for (const auto& [tag, position] : positions) {
        p.controls.setPosition(tag.c_str(), position);
    }
}

// Every control of the main window with what it shows.
std::map<std::string, std::string> mainControls(Program& p) {
    std::map<std::string, std::string> shown;
    // Line edits without an object name are left out: they would all land on the empty key and
    // overwrite one another, so the map could not tell which one changed.
    for (const QLineEdit* e : p.window(1).findChildren<QLineEdit*>()) {
        if (!e->objectName().isEmpty()) {
            shown[e->objectName().toStdString()] = e->text().toStdString();
        }
    }
    for (const QComboBox* c : p.window(1).findChildren<QComboBox*>()) {
        // Qt counts items from 0, so 1 is added to match the positions in `plotted`: HSC at index
        // 4 is recorded as "5". The Use test relies on this when it overwrites entries with plain
        // positions.
        shown[c->objectName().toStdString()] = std::to_string(c->currentIndex() + 1);
    }
    for (const QAbstractButton* b : p.window(1).findChildren<QAbstractButton*>()) {
        // Only checkable buttons carry a state worth comparing; push buttons that merely start an
        // action would add nothing but noise.
        if (b->isCheckable()) {
            shown[b->objectName().toStdString()] = b->isChecked() ? "on" : "off";
        }
    }
    return shown;
}

// Curve 1 plotted from `plotted`, the popups moved away, and the finder searched for curve 1.
SetupFinderPanel& searchForCurveOne(Program& p) {
    // The order matters: the popups are set first because pressing view stores the curve from what
    // they show at that moment.
    setPopups(p, plotted);
    p.press("view");
    // Each of the eight positions differs from the one in `plotted`, which is why
    // CompressionSpring goes to 2 while the others go to 1. A finder that merely read back the
    // present popups could therefore not pass.
    setPopups(p, {{"CompressionValve", 1},
                  {"CompressionSpring", 2},
                  {"HSC", 1},
                  {"LSC", 1},
                  {"ReboundValve", 1},
                  {"ReboundSpring", 1},
                  {"HSR", 1},
                  {"LSR", 1}});
    SetupFinderPanel& panel = panelOf(openFinder(p));
    panel.findChild<QComboBox*>("target")->setCurrentIndex(int(FinderTargetKind::storedCurve));
    panel.findChild<QSpinBox*>("curvenumber")->setValue(1);
    press(panel, "search");
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // stand in a function that returns a reference. A search that failed or timed out does not
    // stop the test here, so callers assert shownResult() before using it.
    EXPECT_TRUE(waitUntilIdle(panel));
    return panel;
}

// The target was computed from one of the combinations being searched, so that combination must
// come first with an RMS of zero in both branches. This is the reference case: the right answer is
// known beforehand.
TEST(SetupFinder, AStoredCurveIsFoundFirstWithNoDifference) {
    Program p;
    const SetupFinderPanel& panel = searchForCurveOne(p);
    ASSERT_TRUE(panel.shownResult().has_value()) << panel.message().toStdString();
    const FinderResult& found = *panel.shownResult();
    ASSERT_EQ(found.compression.best.size(), 10u);
    ASSERT_EQ(found.rebound.best.size(), 10u);
    const FoundCombination& c = found.compression.best[0];
    const FoundCombination& r = found.rebound.best[0];
    // The inner parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas inside them would split the macro's arguments.
    EXPECT_EQ((std::array{c.valve, c.spring, c.highSpeed, c.lowSpeed}), (std::array{2, 1, 5, 12}));
    EXPECT_EQ((std::array{r.valve, r.spring, r.highSpeed, r.lowSpeed}), (std::array{4, 3, 8, 20}));
    EXPECT_NEAR(c.rms, 0.0, 1e-9);
    EXPECT_NEAR(r.rms, 0.0, 1e-9);
    // The second place must differ from the target, which shows that the match is unique and that
    // the first place is not just the luck of a tie.
    EXPECT_GT(found.compression.best[1].rms, 0.0);

    // The window lists them as the popups show them.
    const auto* list = panel.findChild<QTableWidget*>("compressionresults");
    ASSERT_EQ(list->rowCount(), 10);
    // The helper left this popup at 1. Moving it to 2 makes selectedItem return the text that the
    // first row of the list has to show for valve 2.
    p.controls.setPosition("CompressionValve", 2);
    EXPECT_EQ(list->item(0, 0)->text().toStdString(), p.controls.selectedItem("CompressionValve"));
    EXPECT_EQ(list->item(0, 4)->text(), "0");
    EXPECT_EQ(list->horizontalHeaderItem(4)->text(), "RMS (lbs)");
    EXPECT_EQ(panel.findChild<QTableWidget*>("completeresults")->rowCount(), 10);
    EXPECT_TRUE(panel.findChild<QLabel*>("skipped")->text().startsWith("Not ranked: "));
}

TEST(SetupFinder, UseSetsTheEightPopupsOnlyAndPlotStoresThatDamper) {
    Program p;
    SetupFinderPanel& panel = searchForCurveOne(p);
    // Taken after the search and then overwritten for the eight tags only. Comparing the whole map
    // afterwards proves both halves at once: the popups took the found set-up, and no other field,
    // popup or checkable button moved.
    std::map<std::string, std::string> expected = mainControls(p);
    for (const auto& [tag, position] : plotted) {
        expected[tag] = std::to_string(position);
    }
    press(panel, "use");
    EXPECT_EQ(mainControls(p), expected);
    // The counter is the number the next curve will get: view made it 2, and Use must leave it
    // there because it stores no curve. Plot below stores curve 2 and brings it to 3.
    EXPECT_EQ(p.state.counter, 2);

    press(panel, "plot");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    ASSERT_EQ(p.state.counter, 3);
    // Compared exactly, without a tolerance: the same eight positions go through the same
    // calculation on the same data, so the numbers must be identical.
    EXPECT_EQ(p.state.curve(2).compression_force, p.state.curve(1).compression_force);
    EXPECT_EQ(p.state.curve(2).rebound_velocity, p.state.curve(1).rebound_velocity);
    // The legend names the same damper; only the curve number in front differs.
    EXPECT_EQ(p.state.curve(2).curveID1.substr(1), p.state.curve(1).curveID1.substr(1));
}

TEST(SetupFinder, CancelStopsTheSearchAndClosingTheWindowDuringOneIsSafe) {
    Program p;
    p.press("view");
    // QPointer becomes null by itself when the window is destroyed, which is how the test sees
    // below that closing really deleted it. A plain pointer would be left dangling.
    QPointer<platform::Figure> window = &openFinder(p);
    SetupFinderPanel& panel = panelOf(*window);
    panel.findChild<QComboBox*>("target")->setCurrentIndex(int(FinderTargetKind::storedCurve));
    press(panel, "search");
    // The press has to return while the search is still running; otherwise the cancel below would
    // have nothing to stop and the test would prove nothing.
    ASSERT_TRUE(panel.searching());
    press(panel, "cancel");
    ASSERT_TRUE(waitUntilIdle(panel));
    EXPECT_EQ(panel.message(), "The search was cancelled.");
    // Nothing had been found before in this window, so there is nothing to fall back on. With
    // earlier results the outcome is different: see CancelKeepsTheResultsShownBefore.
    EXPECT_FALSE(panel.shownResult().has_value());
    EXPECT_EQ(panel.findChild<QTableWidget*>("compressionresults")->rowCount(), 0);
    EXPECT_TRUE(panel.findChild<QPushButton*>("search")->isEnabled());

    press(panel, "search");
    ASSERT_TRUE(panel.searching());
    // The second search is still running when the window goes. From here on `panel` may refer to a
    // deleted object, so only `window` and the program are looked at.
    window->close();
    // Runs the event loop for 300 ms, so that the window's deletion and whatever the search still
    // sends are handled while the test is watching.
    QTest::qWait(300);
    EXPECT_TRUE(window.isNull());
    p.press("view");
    // The two presses of view stored curves 1 and 2, so the next number is 3: the main window
    // still works after the finder was closed in mid-search.
    EXPECT_EQ(p.state.counter, 3);
}

TEST(SetupFinder, TheTypedVelocitiesFollowTheUnitSystem) {
    Program p;
    SetupFinderPanel& panel = panelOf(openFinder(p));
    auto* typed = panel.findChild<QTableWidget*>("typedforces");
    // A cell that was never filled has no item and QTableWidget returns null for it; it is read as
    // an empty text, the same as a cleared cell.
    const auto column = [typed](int c) {
        std::vector<std::string> texts;
        for (int row = 0; row < typed->rowCount(); ++row) {
            const QTableWidgetItem* item = typed->item(row, c);
            texts.push_back(item ? item->text().toStdString() : "");
        }
        return texts;
    };
    EXPECT_EQ(column(0), (std::vector<std::string>{"1", "2", "3", "5", "10"}));
    EXPECT_EQ(typed->horizontalHeaderItem(0)->text(), "Velocity (inches/s)");
    // Gives only the last row a force. That row then counts as typed by the user, while the four
    // above keep the velocities offered by default, and the unit switch has to treat the two kinds
    // differently.
    typed->setItem(4, 1, new QTableWidgetItem("100"));

    click(p, "SIUnits");
    QCoreApplication::processEvents();
    // Rows without forces take the metric comparison velocities; typed numbers are converted.
    EXPECT_EQ(column(0), (std::vector<std::string>{"0.025", "0.05", "0.075", "0.125", "0.254"}));
    // The typed row is converted: 100 lbs times 4.45374 is 445.374 N, and its 10 inches/s times
    // 0.0254 is 0.254 m/s. The rows without forces are replaced instead: 5 inches/s would convert
    // to 0.127, but the column shows 0.125.
    EXPECT_EQ(column(1), (std::vector<std::string>{"", "", "", "", "445.374"}));
    EXPECT_EQ(typed->horizontalHeaderItem(2)->text(), "Rebound force (N)");
    EXPECT_EQ(panel.findChild<QTableWidget*>("reboundresults")->horizontalHeaderItem(5)->text(),
              "Largest difference (N)");
}

TEST(SetupFinder, ATargetThatCannotBeSearchedSaysWhy) {
    Program p;
    SetupFinderPanel& panel = panelOf(openFinder(p));
    auto* target = panel.findChild<QComboBox*>("target");
    auto* typed = panel.findChild<QTableWidget*>("typedforces");
    struct Case {
        FinderTargetKind kind;
        const char* velocity;
        const char* force;
        const char* message;
    };
    // The first three cases need a fresh program, with nothing imported, read or stored. In the
    // fourth, the rows below still offer 2, 3, 5 and 10 inches/s, but without forces they are no
    // points, which leaves only the one at 50, above vmax 10.
    const Case cases[] = {
        {FinderTargetKind::imported, "", "",
         "No curve has been imported: press Import first, or choose another target."},
        {FinderTargetKind::dynamometer, "", "",
         "No dynamometer run has been read: press Roehrig first, or choose another target."},
        {FinderTargetKind::storedCurve, "", "", "There is no curve 1: 0 curves are stored."},
        {FinderTargetKind::typed, "50", "200",
         "No point of the typed forces lies between vmin 0 and vmax 10 inches/s: widen the "
         "velocity range or choose another target."},
        {FinderTargetKind::typed, "1", "lots",
         "Row 1 of the typed forces: the compression force \"lots\" is not a number."},
    };
    for (const Case& c : cases) {
        target->setCurrentIndex(int(c.kind));
        // The table takes ownership of each new item and deletes the one it replaces, so the bare
        // `new` does not leak from one case to the next.
        typed->setItem(0, 0, new QTableWidgetItem(c.velocity));
        typed->setItem(0, 1, new QTableWidgetItem(c.force));
        press(panel, "search");
        // No waiting here: the target is checked before a search starts, so the refusal and its
        // message must be there as soon as the press returns.
        EXPECT_FALSE(panel.searching());
        EXPECT_EQ(panel.message().toStdString(), c.message);
    }
}

// The numbers of column `column` of a results list, as shown.
std::vector<double> shownNumbers(const SetupFinderPanel& panel, const char* list, int column) {
    std::vector<double> numbers;
    const auto* t = panel.findChild<QTableWidget*>(list);
    for (int row = 0; row < t->rowCount(); ++row) {
        numbers.push_back(t->item(row, column)->text().toDouble());
    }
    return numbers;
}

std::vector<std::string> shownTexts(const SetupFinderPanel& panel, const char* list, int column) {
    std::vector<std::string> texts;
    const auto* t = panel.findChild<QTableWidget*>(list);
    for (int row = 0; row < t->rowCount(); ++row) {
        texts.push_back(t->item(row, column)->text().toStdString());
    }
    return texts;
}

TEST(SetupFinder, AUnitSwitchConvertsTheResultsAndSwitchingBackRestoresThem) {
    Program p;
    SetupFinderPanel& panel = searchForCurveOne(p);
    ASSERT_TRUE(panel.shownResult().has_value()) << panel.message().toStdString();
    auto* compression = panel.findChild<QTableWidget*>("compressionresults");
    // A row other than the first is chosen, so that the check after the switch shows the choice
    // surviving the refill rather than falling back to the top.
    compression->selectRow(3);
    struct Column {
        const char* list;
        int column;
    };
    // RMS and largest difference of each branch list, and of the complete set-ups.
    const Column columns[] = {{"compressionresults", 4}, {"compressionresults", 5},
                              {"reboundresults", 4},     {"reboundresults", 5},
                              {"completeresults", 8},    {"completeresults", 9}};
    std::vector<std::vector<double>> us;
    std::vector<std::vector<std::string>> usTexts;
    for (const Column& c : columns) {
        us.push_back(shownNumbers(panel, c.list, c.column));
        usTexts.push_back(shownTexts(panel, c.list, c.column));
    }

    click(p, "SIUnits");
    QCoreApplication::processEvents();
    EXPECT_EQ(compression->horizontalHeaderItem(4)->text(), "RMS (N)");
    EXPECT_EQ(compression->currentRow(), 3);
    for (std::size_t i = 0; i < std::size(columns); ++i) {
        const std::vector<double> si = shownNumbers(panel, columns[i].list, columns[i].column);
        ASSERT_EQ(si.size(), us[i].size());
        // The tolerance is relative, but never below 2e-5: the first row's RMS is zero, and a
        // purely relative one would allow no rounding at all there. At 100 N it allows 0.002 N.
        for (std::size_t row = 0; row < si.size(); ++row) {
            // Six digits are shown: the ratio holds to about one part in 10^5.
            EXPECT_NEAR(si[row], us[i][row] * 4.45374, 2e-5 * std::max(1.0, si[row]))
                << columns[i].list << " column " << columns[i].column << " row " << row;
        }
    }
    // Guards the comparison above, which would also hold if every cell read as 0.
    EXPECT_GT(shownNumbers(panel, "compressionresults", 4)[1], 0.0);

    click(p, "USUnits");
    QCoreApplication::processEvents();
    EXPECT_EQ(compression->horizontalHeaderItem(4)->text(), "RMS (lbs)");
    // Compared as text, with no tolerance. Converting the rounded metric numbers back could change
    // a last digit, so this holds the window to restoring exactly what it showed.
    for (std::size_t i = 0; i < std::size(columns); ++i) {
        EXPECT_EQ(shownTexts(panel, columns[i].list, columns[i].column), usTexts[i]);
    }
}

TEST(SetupFinder, CancelKeepsTheResultsShownBefore) {
    Program p;
    SetupFinderPanel& panel = searchForCurveOne(p);
    ASSERT_TRUE(panel.shownResult().has_value()) << panel.message().toStdString();
    const std::vector<std::string> before = shownTexts(panel, "compressionresults", 0);
    press(panel, "search");
    ASSERT_TRUE(panel.searching());
    press(panel, "cancel");
    ASSERT_TRUE(waitUntilIdle(panel));
    EXPECT_EQ(panel.message(),
              "The search was cancelled. The results of the search before are kept.");
    EXPECT_EQ(shownTexts(panel, "compressionresults", 0), before);
    ASSERT_TRUE(panel.shownResult().has_value());
    // The result behind the lists must survive as well as their texts, because Use takes the
    // set-up from the window after the cancel and its button stays enabled.
    EXPECT_NEAR(panel.shownResult()->compression.best[0].rms, 0.0, 1e-9);
    EXPECT_TRUE(panel.findChild<QPushButton*>("use")->isEnabled());
}

// Forces typed at 1, 2, 3, 5 and 10 inches/s, and at `far` inches/s, beyond every curve's end.
void typeForcesWithOneBeyondReach(SetupFinderPanel& panel, const char* far) {
    // The point at `far` counts only if it lies between vmin and vmax, so the caller has to raise
    // vmax to it beforehand. Rebound forces are typed as negative numbers.
    panel.findChild<QComboBox*>("target")->setCurrentIndex(int(FinderTargetKind::typed));
    panel.setTypedRows({{"1", "20", "-25"},
                        {"2", "35", "-45"},
                        {"3", "45", "-60"},
                        {"5", "60", "-85"},
                        {"10", "90", "-130"},
                        {far, "300", "-400"}});
}

TEST(SetupFinder, CombinationsLeftOutForReachAreCountedAndLimitToReachRanksThem) {
    Program p;
    // At the start vmax is 10 inches/s, which would drop the typed point at 40 and leave nothing
    // out of reach.
    p.controls.setText("xmax", "40");
    SetupFinderPanel& panel = panelOf(openFinder(p));
    typeForcesWithOneBeyondReach(panel, "40");
    press(panel, "search");
    ASSERT_TRUE(waitUntilIdle(panel));
    // A search that ranks nothing still ends with a result: its counts and farthest reaches are
    // what the lines under the lists are made from.
    ASSERT_TRUE(panel.shownResult().has_value()) << panel.message().toStdString();
    const FinderResult& all = *panel.shownResult();
    auto* reach = panel.findChild<QLabel*>("reach");
    auto* limit = panel.findChild<QPushButton*>("limittoreach");
    // isVisibleTo asks whether the label would show if the panel did, so the answer does not
    // depend on the window being on the screen.
    EXPECT_TRUE(reach->isVisibleTo(&panel));
    EXPECT_TRUE(limit->isVisibleTo(&panel));
    // Nothing reaches 40 inches/s: both lists are empty and the words say why.
    EXPECT_EQ(panel.findChild<QTableWidget*>("compressionresults")->rowCount(), 0);
    const QStringList lines = reach->text().split('\n');
    ASSERT_EQ(lines.size(), 5) << reach->text().toStdString();
    const QRegularExpression line(
        "^([0-9,]+) of ([0-9,]+) (compression|rebound) combinations stop below 40 inches/s "
        "\\(the farthest reaches ([0-9.]+)\\)\\.$");
    // Starts above any reach and ends as the smaller of the two branches' farthest reaches: with
    // 22 and 18 inches/s it would be 18. The larger one would leave the other branch with nothing
    // to rank.
    double cut = 1e9;
    for (int i : {0, 2}) {
        const QRegularExpressionMatch m = line.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        const BranchFinding& f = m.captured(3) == "compression" ? all.compression : all.rebound;
        // Every combination the popups offer stops short, as the counts of the search say.
        EXPECT_EQ(m.captured(1), m.captured(2));
        // The thousands separators are removed first, because toULongLong does not accept them and
        // would return 0.
        EXPECT_EQ(m.captured(1).remove(',').toULongLong(), f.combinations);
        const double farthest = m.captured(4).toDouble();
        // The shown reach may be rounded down but not up: a cut even slightly above the true reach
        // would leave out the very combination that reaches farthest. Being above 10, it also
        // keeps the other five typed points.
        EXPECT_LE(farthest, f.farthestReach);
        EXPECT_GT(farthest, 10.0);
        cut = std::min(cut, farthest);
    }
    EXPECT_THAT(panel.message().toStdString(),
                ::testing::EndsWith(" No compression combination is ranked: the lines under the "
                                    "lists say why. No rebound combination is ranked: the lines "
                                    "under the lists say why."));
    EXPECT_EQ(lines[1], "No compression combination is ranked.");
    EXPECT_EQ(lines[3], "No rebound combination is ranked.");
    EXPECT_EQ(lines[4], QString("Limit to reach searches again with vmax cut to %1 inches/s.")
                            .arg(QString::number(cut, 'g', 6)));

    limit->click();
    ASSERT_TRUE(waitUntilIdle(panel));
    ASSERT_TRUE(panel.shownResult().has_value()) << panel.message().toStdString();
    // Cut at the nearer reach, the farthest-reaching combinations of both branches are ranked
    // and vmax stays as typed.
    EXPECT_GT(panel.shownResult()->compression.ranked, 0u);
    EXPECT_GT(panel.shownResult()->rebound.ranked, 0u);
    EXPECT_GE(panel.findChild<QTableWidget*>("reboundresults")->rowCount(), 1);
    EXPECT_GE(panel.findChild<QTableWidget*>("compressionresults")->rowCount(), 1);
    EXPECT_THAT(panel.message().toStdString(),
                ::testing::HasSubstr(" Up to " + QString::number(cut, 'g', 6).toStdString() +
                                     " inches/s, the farthest reach; vmax stays"));
    EXPECT_EQ(p.controls.text("xmax"), "40");
    // These results were found up to the cut while the main window still says 40. That difference
    // is intended and must not mark them as stale.
    EXPECT_FALSE(panel.stale());
    EXPECT_FALSE(reach->text().contains("is ranked"));
}

TEST(SetupFinder, ResultsFoundForOtherHardwareRangeItemsOrDataAreStaleUntilSearchedAgain) {
    Program p;
    const std::filesystem::path setupFile = p.folder() / "wider.mat";
    // Saves a set-up whose motion ratio and external shaft differ from the ones searched with,
    // then types the old values back. Loading it later thus changes the hardware under results
    // already found.
    p.controls.setText("motionratio", "1.25");
    p.controls.setText("externalshaft", "14");
    answerWith(p, setupFile);
    p.press("save");
    p.controls.setText("motionratio", "1");
    p.controls.setText("externalshaft", "12");
    SetupFinderPanel& panel = searchForCurveOne(p);
    ASSERT_TRUE(panel.shownResult().has_value()) << panel.message().toStdString();
    const std::filesystem::path bleed = p.folder() / BleedData::fileName;

    struct Case {
        const char* what;
        std::function<void()> change;
        const char* foundFor;  // nullptr: the results still hold
        // The change ran an action, after which the window looks at once; a change that ran
        // none is caught when Use is pressed.
        bool action = false;
    };
    // The cases run in this order on one program, and each that makes the results stale ends with
    // a new search. A message therefore names the values left by the cases before it: the loaded
    // set-up is told against motion ratio 1.3, internal shaft 14 and piston 40, all typed earlier.
    const Case cases[] = {
        {"motion ratio typed", [&] { p.controls.setText("motionratio", "1.3"); },
         "the motion ratio 1"},
        {"piston typed", [&] { p.controls.setText("piston", "40"); }, "the piston diameter 36"},
        {"internal shaft typed", [&] { p.controls.setText("internalshaft", "14"); },
         "the internal shaft diameter 12"},
        {"vmax typed and rescaled",
         [&] {
             p.controls.setText("xmax", "8");
             p.press("rescale");
         },
         "the velocity range 0 to 10 inches/s", true},
        {"set-up loaded",
         [&] {
             answerWith(p, setupFile);
             p.press("load");
         },
         "the motion ratio 1.3, the internal shaft diameter 14, the external shaft diameter 12 "
         "and the piston diameter 40",
         true},
        {"a popup's items changed",
         [&] { p.window(1).findChild<QComboBox*>("CompressionValve")->addItem("C9"); },
         "the popups' item lists of then"},
        {"bleed data rewritten",
         [&] {
             // Only the file's modification time moves, by 5 s, while its contents stay the same:
             // the time alone must be enough to make the results stale.
             std::filesystem::last_write_time(
                 bleed, std::filesystem::last_write_time(bleed) + std::chrono::seconds(5));
         },
         "the bleed data of then (kavplm_bleed_2011_v1.mat has changed since)"},
        {"units switched", [&] { click(p, "SIUnits"); }, nullptr, true},
        {"popups moved", [&] { p.controls.setPosition("LSC", 3); }, nullptr},
    };
    auto* list = panel.findChild<QTableWidget*>("compressionresults");
    auto* stale = panel.findChild<QLabel*>("stale");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        QCoreApplication::processEvents();
        const std::map<std::string, std::string> before = mainControls(p);
        // The first letter is missing on purpose: the label begins the sentence with "T", while
        // the messages continue with "t" after "Not used: " or "Not plotted: ".
        const std::string line =
            c.foundFor == nullptr
                ? std::string()
                : std::string("hese results were found for ") + c.foundFor + "; search again.";
        if (c.action) {
            EXPECT_EQ(panel.stale(), c.foundFor != nullptr);
        }
        // If the window has already noticed the change, Use is disabled and a press would do
        // nothing. Otherwise the press itself must make it look, and refuse when the results no
        // longer hold.
        if (!panel.stale()) {
            press(panel, "use");
            if (c.foundFor != nullptr) {
                EXPECT_EQ(panel.message().toStdString(), "Not used: t" + line);
            }
        }
        if (c.foundFor == nullptr) {
            EXPECT_FALSE(panel.stale());
            EXPECT_FALSE(stale->isVisibleTo(&panel));
            EXPECT_TRUE(list->isEnabled());
            // Use set the popups to the chosen set-up.
            const ChosenSetup chosen = panel.chosenSetup();
            ASSERT_TRUE(chosen.compression && chosen.rebound);
            EXPECT_EQ(p.controls.position("CompressionValve"), chosen.compression->valve);
            EXPECT_EQ(p.controls.position("LSC"), chosen.compression->lowSpeed);
            EXPECT_EQ(p.controls.position("LSR"), chosen.rebound->lowSpeed);
            // Results that still hold need no new search; the rest of the loop is about refusing
            // and searching again.
            continue;
        }
        EXPECT_EQ(stale->text().toStdString(), "T" + line);
        EXPECT_TRUE(stale->isVisibleTo(&panel));
        EXPECT_EQ(mainControls(p), before);
        for (const char* name : {"compressionresults", "reboundresults", "completeresults"}) {
            EXPECT_FALSE(panel.findChild<QTableWidget*>(name)->isEnabled()) << name;
        }
        for (const char* name : {"use", "plot"}) {
            EXPECT_FALSE(panel.findChild<QPushButton*>(name)->isEnabled()) << name;
        }
        // Plot refuses them too, should its button be pressed before the window has looked.
        const int counter = p.state.counter;
        // A disabled button ignores click(), so it is enabled by force to reach the check inside
        // Plot. The unchanged counter then shows that no curve was stored.
        panel.findChild<QPushButton*>("plot")->setEnabled(true);
        press(panel, "plot");
        EXPECT_EQ(panel.message().toStdString(), "Not plotted: t" + line);
        EXPECT_EQ(p.state.counter, counter);

        // Searching again ties the results to the present state, which clears the mark and gives
        // the next case fresh results to start from.
        press(panel, "search");
        ASSERT_TRUE(waitUntilIdle(panel));
        EXPECT_FALSE(panel.stale()) << panel.message().toStdString();
        EXPECT_FALSE(stale->isVisibleTo(&panel));
        EXPECT_TRUE(list->isEnabled());
        EXPECT_TRUE(panel.findChild<QPushButton*>("use")->isEnabled());
    }
}

TEST(SetupFinder, LinesThatShowTypedTextShowItAsTyped) {
    Program p;
    SetupFinderPanel& panel = panelOf(openFinder(p));
    panel.findChild<QComboBox*>("target")->setCurrentIndex(int(FinderTargetKind::typed));
    panel.setTypedRows({{"<b>x</b>", "20", ""}});
    press(panel, "search");
    EXPECT_EQ(panel.message().toStdString(),
              "Row 1 of the typed forces: the velocity \"<b>x</b>\" is not a number.");
    // With QLabel's default format a text that looks like markup is rendered, so "<b>x</b>" would
    // appear as a bold x. Each label that can repeat typed text must therefore be set to plain
    // text.
    for (const char* name : {"message", "stale", "skipped", "reach"}) {
        const auto* label = panel.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
    }
}

TEST(SetupFinder, CtrlFOpensTheOneFinderWindow) {
    Program p;
    QWidget* main = &p.window(1);
    main->activateWindow();
    // Qt delivers a window's shortcut only while that window is active, and activation arrives
    // later from the window system, so the key press has to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_F, Qt::ControlModifier);
    const auto finders = main->findChildren<platform::Figure*>("SetupFinder");
    ASSERT_EQ(finders.size(), 1);
    EXPECT_EQ(finders.front()->windowTitle(), "Set-up Finder");
    EXPECT_TRUE(finders.front()->isVisible());
    // Opening the finder the usual way must lead to the window that the shortcut made, not to a
    // second one.
    EXPECT_EQ(&openFinder(p), finders.front());
}

}  // namespace
}  // namespace kav::test
