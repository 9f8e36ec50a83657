// The finder window's own plot: the target of the search and Plot's curve of the set-up chosen
// in the lists, redrawn when another is chosen and when the units change, with the context
// menu of the other plots.

#include "windows/finder_plot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <map>

#include "core/synthesis/curve_record.h"
#include "mouse.h"
#include "program.h"
#include "test_files.h"
#include "windows/setup_finder_window.h"

namespace kav::test {
namespace {

using Line = platform::Axes::Line;

std::map<QString, Line> linesByName(const platform::Axes& axes) {
    std::map<QString, Line> lines;
    for (const Line& line : axes.lines()) {
        lines[line.name] = line;
    }
    return lines;
}

// The samples of a branch of a stored curve inside [vmin, vmax], at the wheel, in `units`.
Line samplesInside(const CurveRecord& record, bool compression, UnitSystem units, double vmin,
                   double vmax) {
    const WheelCurve w = wheelCurve(record, UnitFactors::of(units));
    const Vector& v = compression ? w.compression_velocity : w.rebound_velocity;
    const Vector& f = compression ? w.compression_force : w.rebound_force;
    Line inside;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] >= vmin && v[i] <= vmax) {
            inside.x.push_back(v[i]);
            inside.y.push_back(f[i]);
        }
    }
    return inside;
}

QStringList menuEntries(platform::Axes& axes) {
    axes.redrawNow();
    const platform::Range x = axes.xLimits();
    const platform::Range y = axes.yLimits();
    rightClick(axes, axes.pixelAt((x.lower + x.upper) / 2, (y.lower + y.upper) / 2));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList texts;
    if (menu == nullptr) {
        return texts;
    }
    for (QAction* action : menu->actions()) {
        if (action->text() == "Copy Curve Data") {
            action->trigger();
        }
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    menu->close();
    return texts;
}

// Curve 1 plotted and searched for as the stored-curve target: its own set-up comes first, so
// the chosen set-up's curve is curve 1 itself.
TEST(FinderPlot, DrawsTheTargetAndTheChosenSetUpAndFollowsTheChoiceAndTheUnits) {
    Program p;
    const std::map<std::string, int> plotted = {
        {"CompressionValve", 2}, {"CompressionSpring", 1}, {"HSC", 5}, {"LSC", 12},
        {"ReboundValve", 4},     {"ReboundSpring", 3},     {"HSR", 8}, {"LSR", 20}};
    for (const auto& [tag, position] : plotted) {
        p.controls.setPosition(tag.c_str(), position);
    }
    p.press("view");
    platform::Figure& window = p.open("setupfinder", setupFinderTitle);
    SetupFinderPanel& panel = *finderPanel(window);
    platform::Axes& axes = finderPlotAxes(*window.findChild<platform::Figure*>("finderplot"));
    EXPECT_TRUE(axes.lines().empty());
    EXPECT_EQ(axes.title(), "Target and chosen set-up: search first");

    panel.findChild<QComboBox*>("target")->setCurrentIndex(int(FinderTargetKind::storedCurve));
    panel.findChild<QSpinBox*>("curvenumber")->setValue(1);
    panel.findChild<QPushButton*>("search")->click();
    QElapsedTimer clock;
    clock.start();
    while (panel.searching() && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_TRUE(panel.shownResult().has_value()) << panel.message().toStdString();

    // Inches/s from 0 to 10: the target is curve 1 read at 50 velocities across the range,
    // the chosen set-up curve 1's own samples there.
    auto lines = linesByName(axes);
    ASSERT_EQ(lines.size(), 4u);
    const Line target = lines["Target Compression"];
    ASSERT_EQ(target.x.size(), 50u);
    EXPECT_EQ(target.x.back(), 10.0);
    EXPECT_EQ(target.style, platform::LineStyle::Dashed);
    EXPECT_EQ(lines["Target Rebound"].x.size(), 50u);
    EXPECT_LT(lines["Target Rebound"].y.back(), 0.0);
    for (const bool compression : {true, false}) {
        const Line own = samplesInside(p.state.curve(1), compression, UnitSystem::US, 0.0, 10.0);
        const Line& chosen =
            lines[compression ? "Chosen set-up Compression" : "Chosen set-up Rebound"];
        ASSERT_GT(own.x.size(), 50u);
        EXPECT_EQ(chosen.x, own.x);
        EXPECT_EQ(chosen.y, own.y);
    }
    EXPECT_EQ(axes.xLabel(), "Velocity (inches/s)");
    EXPECT_EQ(axes.yLabel(), "Force (lbs)");
    EXPECT_EQ(axes.xLimits(), (platform::Range{0.0, 10.0}));

    // Another compression combination chosen: its curve, the rebound one stays.
    const Line rebound = lines["Chosen set-up Rebound"];
    panel.findChild<QTableWidget*>("compressionresults")->selectRow(3);
    lines = linesByName(axes);
    EXPECT_NE(lines["Chosen set-up Compression"].y,
              samplesInside(p.state.curve(1), true, UnitSystem::US, 0.0, 10.0).y);
    EXPECT_EQ(lines["Chosen set-up Rebound"].y, rebound.y);
    EXPECT_EQ(lines["Target Compression"].y, target.y);

    // Metric: the same lines in m/s and newtons.
    click(p, "SIUnits");
    lines = linesByName(axes);
    EXPECT_EQ(axes.xLabel(), "Velocity (m/s)");
    EXPECT_EQ(axes.yLabel(), "Force (N)");
    const Line& si = lines["Chosen set-up Rebound"];
    ASSERT_EQ(si.x.size(), rebound.x.size());
    for (std::size_t i = 0; i < si.x.size(); i += 25) {
        EXPECT_NEAR(si.x[i], rebound.x[i] * 0.0254, 1e-12);
        EXPECT_NEAR(si.y[i], rebound.y[i] * 4.45374, 1e-9 * std::abs(si.y[i]) + 1e-12);
    }
    EXPECT_NEAR(lines["Target Compression"].y[20], target.y[20] * 4.45374, 1e-9 * target.y[20]);

    // The menu of the other plots; its curve data name the four lines.
    EXPECT_EQ(menuEntries(axes),
              (QStringList{"Save Image As...", "Copy Image", "Copy Curve Data", "Reset Zoom"}));
    const QString data = QGuiApplication::clipboard()->text();
    for (const char* name : {"Target Compression", "Target Rebound", "Chosen set-up Compression",
                             "Chosen set-up Rebound"}) {
        EXPECT_TRUE(data.contains(name)) << name;
    }
}

void searchToTheEnd(SetupFinderPanel& panel, bool cancel) {
    panel.findChild<QPushButton*>("search")->click();
    if (cancel) {
        panel.findChild<QPushButton*>("cancel")->click();
    }
    QElapsedTimer clock;
    clock.start();
    while (panel.searching() && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Before any finding a cancelled search leaves the plot empty; after one, a cancelled search
// keeps the results shown and the plot of the set-up chosen in them.
TEST(FinderPlot, ACancelledSearchKeepsThePlotOfTheResultsShown) {
    Program p;
    p.press("view");
    platform::Figure& window = p.open("setupfinder", setupFinderTitle);
    SetupFinderPanel& panel = *finderPanel(window);
    panel.findChild<QComboBox*>("target")->setCurrentIndex(int(FinderTargetKind::storedCurve));
    const platform::Axes& axes = finderPlotAxes(*window.findChild<platform::Figure*>("finderplot"));
    searchToTheEnd(panel, true);
    EXPECT_TRUE(axes.lines().empty());
    EXPECT_EQ(axes.title(), "Target and chosen set-up: search first");

    searchToTheEnd(panel, false);
    ASSERT_TRUE(panel.shownResult().has_value()) << panel.message().toStdString();
    const auto found = linesByName(axes);
    ASSERT_EQ(found.size(), 4u);
    searchToTheEnd(panel, true);
    ASSERT_TRUE(panel.shownResult().has_value());
    const auto kept = linesByName(axes);
    ASSERT_EQ(kept.size(), 4u);
    for (const auto& [name, line] : found) {
        EXPECT_EQ(kept.at(name).y, line.y) << name.toStdString();
    }
}

}  // namespace
}  // namespace kav::test
