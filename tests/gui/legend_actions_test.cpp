// The curves from window 2's legend: a click shows or hides a curve, the entry's menu hides,
// renames, notes, removes and highlights it. What each does is read where the engineer sees
// it: the lines of the plot, the saved picture, the printed page, the copied curve data, the
// force table and the exported block.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QMenu>
#include <QTableWidget>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "core/display/curve_colours.h"
#include "mouse.h"
#include "platform/legend_entries.h"
#include "poppler.h"
#include "program.h"
#include "test_files.h"
#include "windows/force_table_window.h"

namespace kav::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The three curves of every test: one low-speed compression setting each, which their first
// label lines, the pictures and the copied data name.
constexpr int lscPositions[] = {31, 11, 21};
constexpr const char* settings[] = {"LSC30", "LSC10", "LSC20"};

void plotThreeCurves(Program& p) {
    for (const int lsc : lscPositions) {
        p.controls.setPosition("LSC", lsc);
        p.press("view");
    }
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
}

platform::Axes& legendOf(Program& p) {
    return *p.window(2).axes("ID");
}

platform::Axes& plotOf(Program& p) {
    return *p.window(2).axes("plotwindow");
}

// A point on curve `curve`'s entry: between its marker line and its second label line.
QPointF entryPoint(Program& p, int curve) {
    platform::Axes& legend = legendOf(p);
    legend.redrawNow();
    return legend.pixelAt(0.3, legendHeight(curve) - 0.01);
}

void clickEntry(Program& p, int curve) {
    clickAt(legendOf(p), 0.3, legendHeight(curve) - 0.01);
}

// The menu that a right click at `at` of the legend opens, or nullptr.
QMenu* legendMenuAt(Program& p, QPointF at) {
    rightClick(legendOf(p), at);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The entries of curve `curve`'s menu, a checked one marked "[x]".
QStringList menuOf(Program& p, int curve) {
    QStringList texts;
    QMenu* menu = legendMenuAt(p, entryPoint(p, curve));
    if (menu == nullptr) {
        return texts;
    }
    for (const QAction* action : menu->actions()) {
        texts << action->text() + (action->isChecked() ? " [x]" : "");
    }
    menu->close();
    return texts;
}

// Right click on curve `curve`'s entry, choose `entry`.
void chooseOnEntry(Program& p, int curve, const QString& entry) {
    QMenu* menu = legendMenuAt(p, entryPoint(p, curve));
    ASSERT_NE(menu, nullptr) << "no menu on curve " << curve;
    bool found = false;
    for (QAction* action : menu->actions()) {
        if (action->text() == entry) {
            found = true;
            action->trigger();
        }
    }
    menu->close();
    EXPECT_TRUE(found) << entry.toStdString();
}

// The stored curves whose lines window 2 draws, by number, in drawing order.
std::vector<int> curvesOnPlot(Program& p) {
    std::vector<int> curves;
    for (const platform::Axes::Line& line : plotOf(p).lines()) {
        if (line.name.startsWith("Curve ")) {
            const int number = line.name.section(' ', 1, 1).toInt();
            if (curves.empty() || curves.back() != number) {
                curves.push_back(number);
            }
        }
    }
    return curves;
}

// The legend's texts at curve `curve`'s two lines, and whether they show on the screen only.
struct EntryTexts {
    QStringList lines;
    bool screenOnly = false;
};
EntryTexts entryTexts(Program& p, int curve) {
    EntryTexts out;
    for (const platform::Axes::Text& t : legendOf(p).texts()) {
        if (std::abs(t.y - legendHeight(curve)) < 1e-9 ||
            std::abs(t.y - (legendHeight(curve) - 0.02)) < 1e-9) {
            out.lines << t.text;
            out.screenOnly = t.screenOnly;
        }
    }
    return out;
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Window 2 saved as SVG through its plot menu.
std::string svgPicture(Program& p) {
    static int saved = 0;
    const std::string name = "window2-" + std::to_string(++saved) + ".svg";
    p.ui.answers.push_back(platform::FileChoice{p.folder(), name});
    rightClick(plotOf(p), plotOf(p).pixelAt(5, 0));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_NE(menu, nullptr);
    for (QAction* action : menu ? menu->actions() : QList<QAction*>{}) {
        if (action->text() == "Save Image As...") {
            action->trigger();
        }
    }
    if (menu) {
        menu->close();
    }
    return fileText(p.folder() / name);
}

std::size_t polylinesIn(const std::string& svg) {
    std::size_t count = 0;
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos;
         at = svg.find("<polyline", at + 1)) {
        ++count;
    }
    return count;
}

// The text of window 2's printed page.
std::string printedText(Program& p) {
    p.ui.pdfFolder = p.folder();
    p.controls.setValue("printall", 0);
    p.press("print");
    const std::string pdf = (p.folder() / ("print" + std::to_string(p.ui.jobs) + ".pdf")).string();
    return popplerSays("pdftotext", {QString::fromStdString(pdf), "-"});
}

// The first row of Copy Curve Data: every copied line's name.
std::string copiedNames(Program& p) {
    QGuiApplication::clipboard()->clear();
    rightClick(plotOf(p), plotOf(p).pixelAt(5, 0));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_NE(menu, nullptr);
    for (QAction* action : menu ? menu->actions() : QList<QAction*>{}) {
        if (action->text() == "Copy Curve Data") {
            action->trigger();
        }
    }
    if (menu) {
        menu->close();
    }
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    return text.substr(0, text.find('\n'));
}

// The force table's Curve and Label columns, row by row.
std::vector<std::pair<std::string, std::string>> tableNames(Program& p) {
    const auto& grid = *p.figures.named(forceTableTitle)->findChild<QTableWidget*>("forceTable");
    std::vector<std::pair<std::string, std::string>> rows;
    for (int row = 0; row < grid.rowCount(); ++row) {
        rows.emplace_back(grid.item(row, 0)->text().toStdString(),
                          grid.item(row, 1)->text().toStdString());
    }
    return rows;
}

// The label column as the table shows a curve under its two label lines.
std::string bothLines(const CurveRecord& r) {
    return r.curveID1 + "\n" + r.curveID2.substr(r.curveID2.find_first_not_of(' '));
}

TEST(LegendActions, AClickHidesACurveFromPlotPicturePrintAndCopyAndASecondShowsItAgain) {
    Program p;
    plotThreeCurves(p);
    p.open("forcetable", forceTableTitle);
    const std::vector<platform::Axes::Line> before = plotOf(p).lines();
    const std::size_t polylinesBefore = polylinesIn(svgPicture(p));

    clickEntry(p, 2);
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    EXPECT_THAT(curvesOnPlot(p), ElementsAre(1, 3));
    // The entry stays on the screen to show the curve again, but in no picture or print.
    const EntryTexts entry = entryTexts(p, 2);
    EXPECT_EQ(entry.lines.size(), 2);
    EXPECT_TRUE(entry.screenOnly);
    EXPECT_FALSE(entryTexts(p, 1).screenOnly);
    const std::string svg = svgPicture(p);
    EXPECT_LT(polylinesIn(svg), polylinesBefore);
    const std::string printed = printedText(p);
    for (const std::string& shown : {svg, printed}) {
        EXPECT_THAT(shown, HasSubstr(settings[0]));
        EXPECT_THAT(shown, Not(HasSubstr(settings[1])));
        EXPECT_THAT(shown, HasSubstr(settings[2]));
    }
    const std::string copied = copiedNames(p);
    EXPECT_THAT(copied, HasSubstr("Curve 1 "));
    EXPECT_THAT(copied, Not(HasSubstr("Curve 2 ")));
    EXPECT_THAT(copied, HasSubstr("Curve 3 "));
    const auto rows = tableNames(p);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].second, "(hidden) " + bothLines(p.state.curve(2)));
    EXPECT_EQ(rows[2].second, bothLines(p.state.curve(3)));

    // Every redraw keeps it hidden: other units, Rescale.
    click(p, "SIUnits");
    p.press("rescale");
    EXPECT_THAT(curvesOnPlot(p), ElementsAre(1, 3));
    click(p, "USUnits");

    clickEntry(p, 2);
    EXPECT_THAT(curvesOnPlot(p), ElementsAre(1, 2, 3));
    const std::vector<platform::Axes::Line> after = plotOf(p).lines();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].x, before[i].x) << i;
        EXPECT_EQ(after[i].y, before[i].y) << i;
        EXPECT_EQ(after[i].color, before[i].color) << i;
    }
    EXPECT_EQ(tableNames(p)[1].second, bothLines(p.state.curve(2)));
    EXPECT_TRUE(p.ui.errors.empty());
}

TEST(LegendActions, AnEntrysMenuSaysWhatEachCommandWillDoAndEmptyPanelHasNone) {
    Program p;
    plotThreeCurves(p);
    const QStringList shown{"Hide", "Rename...", "Note...", "Remove", "Highlight"};
    EXPECT_EQ(menuOf(p, 1), shown);
    chooseOnEntry(p, 1, "Hide");
    chooseOnEntry(p, 3, "Highlight");
    EXPECT_EQ(menuOf(p, 1), (QStringList{"Show", "Rename...", "Note...", "Remove", "Highlight"}));
    EXPECT_EQ(menuOf(p, 3),
              (QStringList{"Hide", "Rename...", "Note...", "Remove", "Highlight [x]"}));
    // Below the last entry, and on the panel once Clear has emptied it, there is no menu.
    EXPECT_EQ(legendMenuAt(p, legendOf(p).pixelAt(0.3, legendHeight(5))), nullptr);
    p.controls.setValue("clearall", 1);
    p.press("clear");
    EXPECT_EQ(legendMenuAt(p, entryPoint(p, 1)), nullptr);
    EXPECT_TRUE(p.ui.errors.empty());
}

TEST(LegendActions, RemoveEmptiesTheSlotUntilClearAndTheOtherCurvesKeepTheirNumbers) {
    Program p;
    plotThreeCurves(p);
    p.open("forcetable", forceTableTitle);
    chooseOnEntry(p, 2, "Remove");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    EXPECT_THAT(curvesOnPlot(p), ElementsAre(1, 3));
    EXPECT_TRUE(entryTexts(p, 2).lines.isEmpty());
    // No point of the panel belongs to curve 2 any more (where the legend stacks its rows,
    // curve 3's entry moves up into the room curve 2's left).
    platform::Axes& legend = legendOf(p);
    legend.redrawNow();
    for (int y = 0; y < legend.height(); ++y) {
        EXPECT_NE(platform::legendEntryAt(legend, QPointF(legend.width() / 2.0, y)), 2) << y;
    }
    EXPECT_THAT(svgPicture(p), Not(HasSubstr(settings[1])));
    EXPECT_THAT(copiedNames(p), Not(HasSubstr("Curve 2 ")));
    const auto rows = tableNames(p);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, "1");
    EXPECT_EQ(rows[1].first, "3");

    // The next Plot is curve 4; Update # on number 2 stores a new curve in the empty slot.
    p.press("view");
    EXPECT_THAT(p.state.curve(4).curveID1, StartsWith("4 "));
    EXPECT_THAT(curvesOnPlot(p), ElementsAre(1, 3, 4));
    p.controls.setText("curveselect", "2");
    p.press("overwrite");
    EXPECT_THAT(curvesOnPlot(p), ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(entryTexts(p, 2).lines.size(), 2);

    chooseOnEntry(p, 2, "Remove");
    p.controls.setValue("clearall", 1);
    p.press("clear");
    p.press("view");
    p.press("view");
    EXPECT_THAT(curvesOnPlot(p), ElementsAre(1, 2));
    EXPECT_TRUE(p.ui.errors.empty());
}

TEST(LegendActions, ANameReplacesTheLabelInLegendAndForceTableWhileExportsKeepTheLabel) {
    Program p;
    plotThreeCurves(p);
    p.open("forcetable", forceTableTitle);
    const std::filesystem::path exported = p.folder() / "data" / "export.txt";
    const std::string original = fileText(exported);
    p.controls.setText("plotindex", "2");
    p.press("export");
    const std::string block = fileText(exported).substr(original.size());
    ASSERT_THAT(block, HasSubstr(settings[1]));
    const std::string copied = copiedNames(p);
    const CurveRecord& curve2 = p.state.curve(2);

    p.ui.textAnswers.push_back("  Soft rebound, new shims ");
    chooseOnEntry(p, 2, "Rename...");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    ASSERT_EQ(p.ui.textQuestions.size(), 1u);
    EXPECT_EQ(p.ui.textQuestions[0].title, "Rename Curve 2");
    EXPECT_EQ(p.ui.textQuestions[0].current, "");
    EXPECT_EQ(entryTexts(p, 2).lines,
              (QStringList{"Soft rebound, new shims", QString::fromStdString(curve2.curveID2)}));
    EXPECT_EQ(tableNames(p)[1].second, "Soft rebound, new shims");
    EXPECT_THAT(svgPicture(p), HasSubstr("Soft rebound, new shims"));
    // What leaves the program as data keeps the curve's label.
    EXPECT_EQ(copiedNames(p), copied);
    p.press("export");
    EXPECT_EQ(fileText(exported), original + block + block);

    // A cancelled dialog keeps the name; an empty name brings the label lines back.
    p.ui.textAnswers.push_back(std::nullopt);
    chooseOnEntry(p, 2, "Rename...");
    EXPECT_EQ(p.ui.textQuestions.back().current, "Soft rebound, new shims");
    EXPECT_EQ(tableNames(p)[1].second, "Soft rebound, new shims");
    p.ui.textAnswers.push_back("");
    chooseOnEntry(p, 2, "Rename...");
    EXPECT_EQ(entryTexts(p, 2).lines, (QStringList{QString::fromStdString(curve2.curveID1),
                                                   QString::fromStdString(curve2.curveID2)}));
    EXPECT_EQ(tableNames(p)[1].second, bothLines(curve2));
    EXPECT_TRUE(p.ui.errors.empty());
}

TEST(LegendActions, ANoteIsShownWhenThePointerRestsOnTheEntry) {
    Program p;
    plotThreeCurves(p);
    const auto toolTipAt = [&](int curve) {
        platform::Axes& legend = legendOf(p);
        const QPointF at = entryPoint(p, curve);
        QWidget* target = widgetAt(legend, at);
        QHelpEvent event(QEvent::ToolTip, target->mapFrom(&legend, at).toPoint(),
                         legend.mapToGlobal(at).toPoint());
        QApplication::sendEvent(target, &event);
        return QToolTip::text();
    };
    p.ui.textAnswers.push_back("Shim stack rebuilt\nafter run 3");
    chooseOnEntry(p, 3, "Note...");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    ASSERT_EQ(p.ui.textQuestions.size(), 1u);
    EXPECT_EQ(p.ui.textQuestions[0].title, "Note on Curve 3");
    EXPECT_TRUE(p.ui.textQuestions[0].severalLines);
    EXPECT_EQ(toolTipAt(3), "Shim stack rebuilt\nafter run 3");
    // The note stays through a redraw and is what the dialog starts from next time.
    p.press("rescale");
    p.ui.textAnswers.push_back("Shim stack rebuilt after run 3; bleed opened");
    chooseOnEntry(p, 3, "Note...");
    EXPECT_EQ(p.ui.textQuestions[1].current, "Shim stack rebuilt\nafter run 3");
    EXPECT_EQ(toolTipAt(3), "Shim stack rebuilt after run 3; bleed opened");
}

TEST(LegendActions, HighlightDrawsOneCurveThickerAndFadesTheOthersUntilChosenAgain) {
    Program p;
    plotThreeCurves(p);
    const std::vector<platform::Axes::Line> before = plotOf(p).lines();
    const auto expectAsBefore = [&](const char* when) {
        const std::vector<platform::Axes::Line> now = plotOf(p).lines();
        ASSERT_EQ(now.size(), before.size()) << when;
        for (std::size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i].color, before[i].color) << when << " line " << i;
            EXPECT_EQ(now[i].width, before[i].width) << when << " line " << i;
        }
    };

    chooseOnEntry(p, 2, "Highlight");
    p.press("rescale");  // a redraw keeps it
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const std::vector<platform::Axes::Line> now = plotOf(p).lines();
    ASSERT_EQ(now.size(), before.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (!now[i].name.startsWith("Curve ")) {
            continue;
        }
        EXPECT_EQ(now[i].x, before[i].x) << i;
        EXPECT_EQ(now[i].y, before[i].y) << i;
        if (now[i].name.startsWith("Curve 2 ")) {
            EXPECT_EQ(now[i].color, before[i].color) << i;
            EXPECT_GE(now[i].width, 2.0) << i;
        } else {
            // Faded: every colour component nearer to white than the curve's own.
            EXPECT_EQ(now[i].width, before[i].width) << i;
            EXPECT_NE(now[i].color, before[i].color) << i;
            EXPECT_GE(now[i].color.redF(), before[i].color.redF()) << i;
            EXPECT_GE(now[i].color.greenF(), before[i].color.greenF()) << i;
            EXPECT_GE(now[i].color.blueF(), before[i].color.blueF()) << i;
        }
    }

    chooseOnEntry(p, 2, "Highlight");
    expectAsBefore("highlight chosen again");
    // A highlighted curve that is removed takes its highlight with it.
    chooseOnEntry(p, 3, "Highlight");
    chooseOnEntry(p, 3, "Remove");
    std::vector<platform::Axes::Line> first = plotOf(p).lines();
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (first[i].name.startsWith("Curve ")) {
            EXPECT_EQ(first[i].color, before[i].color) << i;
        }
    }
    EXPECT_TRUE(p.ui.errors.empty());
}

}  // namespace
}  // namespace kav::test
