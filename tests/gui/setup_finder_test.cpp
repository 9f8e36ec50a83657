// The set-up finder window: a target from the shared state or typed, a search off the
// user-interface thread, and Use and Plot putting a found set-up into the main window.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <map>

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

platform::Figure& openFinder(Program& p) {
    return p.open("setupfinder", setupFinderTitle);
}

SetupFinderPanel& panelOf(platform::Figure& window) {
    return *finderPanel(window);
}

void press(SetupFinderPanel& panel, const char* name) {
    panel.findChild<QPushButton*>(name)->click();
}

bool waitUntilIdle(const SetupFinderPanel& panel) {
    QElapsedTimer clock;
    clock.start();
    while (panel.searching() && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return !panel.searching();
}

void setPopups(Program& p, const std::map<std::string, int>& positions) {
    for (const auto& [tag, position] : positions) {
        p.controls.setPosition(tag.c_str(), position);
    }
}

// Every control of the main window with what it shows.
std::map<std::string, std::string> mainControls(Program& p) {
    std::map<std::string, std::string> shown;
    for (const QLineEdit* e : p.window(1).findChildren<QLineEdit*>()) {
        if (!e->objectName().isEmpty()) {
            shown[e->objectName().toStdString()] = e->text().toStdString();
        }
    }
    for (const QComboBox* c : p.window(1).findChildren<QComboBox*>()) {
        shown[c->objectName().toStdString()] = std::to_string(c->currentIndex() + 1);
    }
    for (const QAbstractButton* b : p.window(1).findChildren<QAbstractButton*>()) {
        if (b->isCheckable()) {
            shown[b->objectName().toStdString()] = b->isChecked() ? "on" : "off";
        }
    }
    return shown;
}

// Curve 1 plotted from `plotted`, the popups moved away, and the finder searched for curve 1.
SetupFinderPanel& searchForCurveOne(Program& p) {
    setPopups(p, plotted);
    p.press("view");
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
    EXPECT_TRUE(waitUntilIdle(panel));
    return panel;
}

TEST(SetupFinder, AStoredCurveIsFoundFirstWithNoDifference) {
    Program p;
    const SetupFinderPanel& panel = searchForCurveOne(p);
    ASSERT_TRUE(panel.shownResult().has_value()) << panel.message().toStdString();
    const FinderResult& found = *panel.shownResult();
    ASSERT_EQ(found.compression.best.size(), 10u);
    ASSERT_EQ(found.rebound.best.size(), 10u);
    const FoundCombination& c = found.compression.best[0];
    const FoundCombination& r = found.rebound.best[0];
    EXPECT_EQ((std::array{c.valve, c.spring, c.highSpeed, c.lowSpeed}), (std::array{2, 1, 5, 12}));
    EXPECT_EQ((std::array{r.valve, r.spring, r.highSpeed, r.lowSpeed}), (std::array{4, 3, 8, 20}));
    EXPECT_NEAR(c.rms, 0.0, 1e-9);
    EXPECT_NEAR(r.rms, 0.0, 1e-9);
    EXPECT_GT(found.compression.best[1].rms, 0.0);

    // The window lists them as the popups show them.
    const auto* list = panel.findChild<QTableWidget*>("compressionresults");
    ASSERT_EQ(list->rowCount(), 10);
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
    std::map<std::string, std::string> expected = mainControls(p);
    for (const auto& [tag, position] : plotted) {
        expected[tag] = std::to_string(position);
    }
    press(panel, "use");
    EXPECT_EQ(mainControls(p), expected);
    EXPECT_EQ(p.state.counter, 2);

    press(panel, "plot");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    ASSERT_EQ(p.state.counter, 3);
    EXPECT_EQ(p.state.curve(2).compression_force, p.state.curve(1).compression_force);
    EXPECT_EQ(p.state.curve(2).rebound_velocity, p.state.curve(1).rebound_velocity);
    // The legend names the same damper; only the curve number in front differs.
    EXPECT_EQ(p.state.curve(2).curveID1.substr(1), p.state.curve(1).curveID1.substr(1));
}

TEST(SetupFinder, CancelStopsTheSearchAndClosingTheWindowDuringOneIsSafe) {
    Program p;
    p.press("view");
    QPointer<platform::Figure> window = &openFinder(p);
    SetupFinderPanel& panel = panelOf(*window);
    panel.findChild<QComboBox*>("target")->setCurrentIndex(int(FinderTargetKind::storedCurve));
    press(panel, "search");
    ASSERT_TRUE(panel.searching());
    press(panel, "cancel");
    ASSERT_TRUE(waitUntilIdle(panel));
    EXPECT_EQ(panel.message(), "The search was cancelled.");
    EXPECT_FALSE(panel.shownResult().has_value());
    EXPECT_EQ(panel.findChild<QTableWidget*>("compressionresults")->rowCount(), 0);
    EXPECT_TRUE(panel.findChild<QPushButton*>("search")->isEnabled());

    press(panel, "search");
    ASSERT_TRUE(panel.searching());
    window->close();
    QTest::qWait(300);
    EXPECT_TRUE(window.isNull());
    p.press("view");
    EXPECT_EQ(p.state.counter, 3);
}

TEST(SetupFinder, TheTypedVelocitiesFollowTheUnitSystem) {
    Program p;
    SetupFinderPanel& panel = panelOf(openFinder(p));
    auto* typed = panel.findChild<QTableWidget*>("typedforces");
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
    typed->setItem(4, 1, new QTableWidgetItem("100"));

    click(p, "SIUnits");
    QCoreApplication::processEvents();
    // Rows without forces take the metric comparison velocities; typed numbers are converted.
    EXPECT_EQ(column(0), (std::vector<std::string>{"0.025", "0.05", "0.075", "0.125", "0.254"}));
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
        typed->setItem(0, 0, new QTableWidgetItem(c.velocity));
        typed->setItem(0, 1, new QTableWidgetItem(c.force));
        press(panel, "search");
        EXPECT_FALSE(panel.searching());
        EXPECT_EQ(panel.message().toStdString(), c.message);
    }
}

TEST(SetupFinder, CtrlFOpensTheOneFinderWindow) {
    Program p;
    QWidget* main = &p.window(1);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_F, Qt::ControlModifier);
    const auto finders = main->findChildren<platform::Figure*>("SetupFinder");
    ASSERT_EQ(finders.size(), 1);
    EXPECT_EQ(finders.front()->windowTitle(), "Set-up Finder");
    EXPECT_TRUE(finders.front()->isVisible());
    EXPECT_EQ(&openFinder(p), finders.front());
}

}  // namespace
}  // namespace kav::test
