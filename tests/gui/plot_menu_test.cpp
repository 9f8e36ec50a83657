// The context menu of the plot windows: pictures of the window for a report, the drawn curves
// as numbers, and the way back to the program's limits.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QRegularExpression>
#include <QTransform>
#include <QXmlStreamReader>
#include <csignal>
#include <fstream>
#include <iterator>
#include <set>
#include <tuple>

#include "../tab_separated.h"
#include "core/error.h"
#include "fresh_settings.h"
#include "mouse.h"
#include "poppler.h"
#include "program.h"
#include "windows/car_window.h"
#include "windows/force_table_window.h"
#include "windows/setup_finder_window.h"

namespace kav::test {
namespace {

using ::testing::HasSubstr;

// The menu that a right click in the middle of the axes' box opens.
QMenu* menuOf(platform::Axes& axes) {
    axes.redrawNow();
    const platform::Range x = axes.xLimits();
    const platform::Range y = axes.yLimits();
    rightClick(axes, axes.pixelAt((x.lower + x.upper) / 2, (y.lower + y.upper) / 2));
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QStringList entriesOf(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

// Right click, choose `entry`, the menu closes.
void choose(platform::Axes& axes, const QString& entry) {
    QMenu* menu = menuOf(axes);
    ASSERT_NE(menu, nullptr) << "no menu on " << axes.objectName().toStdString();
    for (QAction* action : menu->actions()) {
        if (action->text() == entry) {
            action->trigger();
        }
    }
    menu->close();
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PlotMenu, EveryPlotOfWindowsTwoToFourHasItAndWindowTwoOpensTheTables) {
    Program p;
    const QStringList own{"Save Image As...", "Copy Image", "Copy Curve Data", "Reset Zoom"};
    const struct {
        int window;
        const char* plots[2];
    } windows[] = {{2, {"plotwindow"}},
                   {3, {"plotwindow_lht", "balance_lht"}},
                   {4, {"plotwindow_rht", "balance_rht"}}};
    for (const auto& w : windows) {
        for (const char* tag : w.plots) {
            if (tag == nullptr) {
                continue;
            }
            QMenu* menu = menuOf(*p.window(w.window).axes(tag));
            ASSERT_NE(menu, nullptr) << tag;
            const QStringList wanted =
                (w.window == 2 ? own + QStringList{"Force Table...", "Find Set-up...", "Car...",
                                                   "Show Car Target", "Damping Ratio...",
                                                   "Save Comparison...", "Open Comparison...",
                                                   "Save Report...", "Recent"}
                               : own) +
                QStringList{"Reset Window Layout"};
            EXPECT_EQ(entriesOf(*menu), wanted) << tag;
            menu->close();
        }
    }
    // The legend panel and the logo are no plots.
    EXPECT_EQ(menuOf(*p.window(2).axes("ID")), nullptr);
    EXPECT_EQ(menuOf(*p.window(3).axes("Axes1")), nullptr);

    // Window 2's own entries open the force table and the set-up finder.
    platform::Axes& plot = *p.window(2).axes("plotwindow");
    choose(plot, "Force Table...");
    choose(plot, "Find Set-up...");
    QStringList shown;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            shown << w->windowTitle();
        }
    }
    EXPECT_TRUE(shown.contains("Force Table")) << shown.join(", ").toStdString();
    EXPECT_TRUE(shown.contains("Set-up Finder")) << shown.join(", ").toStdString();
}

// A window command that fails from window 2's menu reaches the user as one message and opens
// nothing; the mouse pointer is the normal one again. Here the main window has lost the
// "Metric" button that both windows read their units from.
TEST(PlotMenu, AWindowThatCannotOpenIsReportedOnceAndOpensNothing) {
    Program p;
    QWidget* metric = p.window(1).findChild<QWidget*>("SIUnits");
    metric->setObjectName("lost");
    platform::Axes& plot = *p.window(2).axes("plotwindow");
    for (const auto& [entry, window] :
         {std::pair{"Force Table...", forceTableTitle},
          std::pair{"Find Set-up...", setupFinderTitle}, std::pair{"Car...", carTitle}}) {
        p.ui.errors.clear();
        choose(plot, entry);
        EXPECT_EQ(p.ui.errors,
                  std::vector<std::string>{"The main window has no control \"SIUnits\" any more."})
            << entry;
        EXPECT_EQ(p.figures.named(window), nullptr) << entry;
        EXPECT_FALSE(p.window(1).testAttribute(Qt::WA_SetCursor)) << entry;
    }
    metric->setObjectName("SIUnits");
    p.ui.errors.clear();
    choose(plot, "Find Set-up...");
    EXPECT_TRUE(p.ui.errors.empty());
    ASSERT_NE(p.figures.named(setupFinderTitle), nullptr);
    EXPECT_TRUE(p.figures.named(setupFinderTitle)->isVisible());
}

// The right button leaves the plot as it was: a drag with it neither zooms nor marks a
// sample. "Reset Zoom" undoes a zoom of the left button, as the double click does.
TEST(PlotMenu, TheRightButtonDoesNotZoomAndResetZoomReturnsToTheProgramsLimits) {
    Program p;
    p.press("view");
    platform::Axes& plot = *p.window(2).axes("plotwindow");
    plot.redrawNow();
    const platform::Range x = plot.xLimits();
    const platform::Range y = plot.yLimits();
    drag(plot, plot.pixelAt(2, 50), plot.pixelAt(3, 0), Qt::RightButton);
    EXPECT_EQ(plot.xLimits(), x);
    EXPECT_EQ(plot.yLimits(), y);
    EXPECT_FALSE(plot.cursor());

    drag(plot, plot.pixelAt(2, 50), plot.pixelAt(3, 0), Qt::LeftButton);
    EXPECT_LT(plot.xLimits().upper, 4);
    choose(plot, "Reset Zoom");
    EXPECT_EQ(plot.xLimits(), x);
    EXPECT_EQ(plot.yLimits(), y);
}

// The curves of window 2 on the clipboard: under each line's name and the axes' labels, the
// very numbers drawn. Every column is named: the first row says which curve and which branch
// (a scan line: its adjuster and click), the second the quantity and its unit, so that no two
// columns share both.
TEST(PlotMenu, CopiedCurveDataReadBackToTheDrawnNumbersUnderNamedColumns) {
    Program p;
    for (const int lsc : {31, 11}) {
        p.controls.setPosition("LSC", lsc);
        p.press("view");
    }
    p.press("lscscan");  // curve 2's LSC at position 11 (click 10) moved to ten others
    platform::Axes& plot = *p.window(2).axes("plotwindow");
    choose(plot, "Copy Curve Data");
    const Rows rows = tabRows(QGuiApplication::clipboard()->text().toStdString());

    std::vector<platform::Axes::Line> drawn = plot.lines();
    std::erase_if(drawn, [](const auto& line) { return line.color == QColor(Qt::white); });
    ASSERT_EQ(drawn.size(), 14u) << "compression and rebound of two curves, ten scan lines";
    ASSERT_GE(rows.size(), 3u);
    ASSERT_EQ(rows[0].size(), 2 * drawn.size());
    ASSERT_EQ(rows[1].size(), 2 * drawn.size());
    const std::vector<std::string> names{"Curve 1 Compression: ",
                                         "Curve 1 Rebound: ",
                                         "Curve 2 Compression: ",
                                         "Curve 2 Rebound: ",
                                         "LSC 9",
                                         "LSC 8",
                                         "LSC 7",
                                         "LSC 6",
                                         "LSC 5",
                                         "LSC 16",
                                         "LSC 17",
                                         "LSC 18",
                                         "LSC 19",
                                         "LSC 20"};
    std::set<std::pair<std::string, std::string>> columns;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const auto& line = drawn[i];
        EXPECT_EQ(rows[0][2 * i], line.name.toStdString());
        EXPECT_EQ(rows[0][2 * i + 1], rows[0][2 * i]);
        EXPECT_TRUE(rows[0][2 * i].starts_with(names[i])) << rows[0][2 * i];
        EXPECT_EQ(rows[1][2 * i], "Velocity (inches/s)");
        EXPECT_EQ(rows[1][2 * i + 1], "Force (lbs)");
        for (const std::size_t c : {2 * i, 2 * i + 1}) {
            EXPECT_TRUE(columns.emplace(rows[0][c], rows[1][c]).second)
                << "a second column named " << rows[0][c] << " / " << rows[1][c];
        }
        for (std::size_t s = 0; s < line.x.size(); ++s) {
            ASSERT_LT(2 + s, rows.size());
            EXPECT_EQ(cellNumber(rows[2 + s][2 * i]), line.x[s]) << "curve " << i << " " << s;
            EXPECT_EQ(cellNumber(rows[2 + s][2 * i + 1]), line.y[s]) << "curve " << i << " " << s;
        }
    }
    // The stored curves' names carry their own branch's setting, as the legend writes it.
    EXPECT_THAT(rows[0][0], HasSubstr("LSC30"));
    EXPECT_THAT(rows[0][2], HasSubstr("LSR"));
    EXPECT_THAT(rows[0][4], HasSubstr("LSC10"));
}

// In the turn windows each line is named as the legend names it.
TEST(PlotMenu, CopiedTurnWindowCurvesAreNamedAsTheLegendNamesThem) {
    Program p;
    for (int i = 0; i < 4; ++i) {
        p.press("view");
    }
    p.press("balance");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const auto headerOf = [&](int window, const char* tag) {
        choose(*p.window(window).axes(tag), "Copy Curve Data");
        const Rows rows = tabRows(QGuiApplication::clipboard()->text().toStdString());
        std::vector<std::string> names;
        for (std::size_t i = 0; !rows.empty() && i < rows[0].size(); i += 2) {
            names.push_back(rows[0][i]);
        }
        return names;
    };
    EXPECT_EQ(
        headerOf(3, "plotwindow_lht"),
        (std::vector<std::string>{"RF Compression", "RR Compression", "LF Rebound", "LR Rebound"}));
    EXPECT_EQ(headerOf(4, "balance_rht"),
              (std::vector<std::string>{"Compression Balance", "Rebound Balance"}));
}

// The turn windows' force axes show no velocity label (the balance axes below them carry it);
// their copied velocity columns are still named with their unit.
TEST(PlotMenu, CopiedTurnWindowVelocitiesCarryTheirUnit) {
    Program p;
    for (int i = 0; i < 4; ++i) {
        p.press("view");
    }
    p.press("balance");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    for (const auto& [window, tag, force] :
         {std::tuple{3, "plotwindow_lht", "Force (lbs)"},
          std::tuple{4, "plotwindow_rht", "Force (lbs)"}, std::tuple{3, "balance_lht", "% Front"},
          std::tuple{4, "balance_rht", "% Front"}}) {
        choose(*p.window(window).axes(tag), "Copy Curve Data");
        const Rows rows = tabRows(QGuiApplication::clipboard()->text().toStdString());
        ASSERT_GE(rows.size(), 2u) << tag;
        ASSERT_GE(rows[1].size(), 4u) << tag;
        for (std::size_t c = 0; c < rows[1].size(); c += 2) {
            EXPECT_EQ(rows[1][c], "Velocity (inches/s)") << tag << " column " << c;
            EXPECT_EQ(rows[1][c + 1], force) << tag << " column " << c;
        }
    }
}

TEST(PlotMenu, CopyImageAndSaveImageAsPngGiveTheWindowAtTwiceItsPixels) {
    const FreshSettings settings;
    const FreshHome home;
    Program p;
    p.press("view");
    platform::Figure& window = p.window(3);
    const QSize size = window.size() * 2;
    choose(*window.axes("balance_lht"), "Copy Image");
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), size);

    p.ui.answers.push_back(platform::FileChoice{p.folder(), "turn.png"});
    choose(*window.axes("plotwindow_lht"), "Save Image As...");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    ASSERT_EQ(p.ui.dialogs.size(), 1u);
    EXPECT_EQ(p.ui.dialogs[0].title, "Save Image As");
    EXPECT_EQ(p.ui.dialogs[0].folder, home.documents() / "");
    EXPECT_EQ(p.ui.dialogs[0].pattern,
              "PNG image (*.png);;SVG image (*.svg);;PDF document (*.pdf)");
    const QImage saved(QString::fromStdString((p.folder() / "turn.png").string()));
    EXPECT_EQ(saved.size(), size);
    // The panel colour around the plots, as the window shows it.
    EXPECT_EQ(saved.pixelColor(2, 2), window.background().toQColor());
}

// SVG and PDF pictures are vector graphics of the window's size with their texts as text;
// the logo stays the only raster picture. The next dialog opens where the last picture went.
TEST(PlotMenu, SvgAndPdfPicturesAreVectorGraphicsWithText) {
    Program p;
    p.press("view");
    platform::Figure& window = p.window(2);
    platform::Axes& plot = *window.axes("plotwindow");
    const ScratchFolder pictures;
    p.ui.answers.push_back(platform::FileChoice{pictures.path(), "plot.svg"});
    p.ui.answers.push_back(platform::FileChoice{pictures.path(), "plot.PDF"});
    choose(plot, "Save Image As...");
    choose(plot, "Save Image As...");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    EXPECT_EQ(p.ui.dialogs.at(1).folder, pictures.path() / "");

    const QString svg = QString::fromStdString(fileText(pictures.path() / "plot.svg"));
    EXPECT_TRUE(
        svg.contains(QString("viewBox=\"0 0 %1 %2\"").arg(window.width()).arg(window.height())));
    const QString pdf = QString::fromStdString((pictures.path() / "plot.PDF").string());
    const std::string info = popplerSays("pdfinfo", {pdf});
    const double points = 72.0 / window.logicalDpiX();
    EXPECT_THAT(info, HasSubstr(QString(" %1 x %2 pts")
                                    .arg(window.width() * points)
                                    .arg(window.height() * points)
                                    .toStdString()));
    const std::string pdfText = popplerSays("pdftotext", {pdf, "-"});
    for (const char* shown : {"Damper Curve Comparison", "Velocity (inches/s)", "Force (lbs)",
                              "Compression", "Rebound", "LSC30"}) {
        const QRegularExpression asText(QString("<text[^>]*>[^<]*") +
                                        QRegularExpression::escape(shown));
        EXPECT_TRUE(svg.contains(asText)) << shown << " is no <text> in the SVG";
        EXPECT_THAT(pdfText, HasSubstr(shown));
    }
    const QImage logo(QString::fromStdString((p.folder() / "logo_plot.bmp").string()));
    for (const QSize& image : pdfImageSizes(pdf)) {
        EXPECT_LE(image.width(), logo.width()) << image.width() << " x " << image.height();
        EXPECT_LE(image.height(), logo.height()) << image.width() << " x " << image.height();
    }
}

// The points of every open line (<polyline>) of an SVG picture, in the picture's own
// coordinates: each group's transform applied.
std::vector<std::vector<QPointF>> svgPolylines(const QString& svg) {
    std::vector<std::vector<QPointF>> lines;
    std::vector<QTransform> groups{QTransform()};
    QXmlStreamReader xml(svg);
    const QRegularExpression number(R"([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)");
    const auto numbersOf = [&](const QString& text) {
        std::vector<double> values;
        for (auto m = number.globalMatch(text); m.hasNext();) {
            values.push_back(m.next().captured().toDouble());
        }
        return values;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"g") {
            const std::vector<double> m = numbersOf(xml.attributes().value("transform").toString());
            const QTransform t =
                m.size() == 6 ? QTransform(m[0], m[1], m[2], m[3], m[4], m[5]) : QTransform();
            groups.push_back(t * groups.back());
        } else if (xml.isEndElement() && xml.name() == u"g") {
            groups.pop_back();
        } else if (xml.isStartElement() && xml.name() == u"polyline") {
            const std::vector<double> xy = numbersOf(xml.attributes().value("points").toString());
            std::vector<QPointF> points;
            for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
                points.push_back(groups.back().map(QPointF(xy[i], xy[i + 1])));
            }
            lines.push_back(std::move(points));
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return lines;
}

// Zoomed in, the curves run far beyond the axes' box. In the saved SVG, as on the screen and
// in PNG and PDF, they stop at the box: no point of any line lies outside it (they used to run
// over the title, the labels and the legend), and the lines are cut there, not left out.
TEST(PlotMenu, AZoomedSvgPictureDrawsNoLineOutsideTheAxesBox) {
    Program p;
    for (const int lsc : {31, 11}) {
        p.controls.setPosition("LSC", lsc);
        p.press("view");
    }
    p.press("lscscan");
    platform::Figure& window = p.window(2);
    platform::Axes& plot = *window.axes("plotwindow");
    plot.redrawNow();
    // A small box around curve 1's compression line at 2 inches/s, which the other lines
    // cross too.
    const platform::Axes::Line curve1 = plot.lines().at(0);
    std::size_t i = 0;
    while (curve1.x.at(i) < 2) {
        ++i;
    }
    const double vm = curve1.x[i];
    const double fm = curve1.y[i];
    const platform::Range shown = plot.xLimits();
    const double dv = (shown.upper - shown.lower) / 8;
    drag(plot, plot.pixelAt(vm - dv, fm + 60), plot.pixelAt(vm + dv, fm - 60), Qt::LeftButton);
    ASSERT_LT(plot.xLimits().upper - plot.xLimits().lower, shown.upper - shown.lower);
    const ScratchFolder pictures;
    p.ui.answers.push_back(platform::FileChoice{pictures.path(), "zoomed.svg"});
    choose(plot, "Save Image As...");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();

    const platform::Range x = plot.xLimits();
    const platform::Range y = plot.yLimits();
    const QPointF corner = plot.geometry().topLeft();
    const QRectF box =
        QRectF(plot.pixelAt(x.lower, y.upper) + corner, plot.pixelAt(x.upper, y.lower) + corner)
            .normalized();
    // A pixel of room: the box's own frame lines lie on its edge, and the plot clips its lines
    // one pixel above the box.
    const QRectF allowed = box.adjusted(-1.5, -1.5, 1.5, 1.5);
    const auto lines =
        svgPolylines(QString::fromStdString(fileText(pictures.path() / "zoomed.svg")));
    int outside = 0;
    int cutEnds = 0;
    const QRectF inner = box.adjusted(1.5, 1.5, -1.5, -1.5);
    const auto onTheEdge = [&](const QPointF& point) {
        return allowed.contains(point) && !inner.contains(point);
    };
    for (const auto& line : lines) {
        for (const QPointF& point : line) {
            outside += allowed.contains(point) ? 0 : 1;
        }
        // A curve (ticks and grid lines have two points) ends where the box cuts it.
        if (line.size() > 2) {
            cutEnds += (onTheEdge(line.front()) ? 1 : 0) + (onTheEdge(line.back()) ? 1 : 0);
        }
    }
    EXPECT_GE(lines.size(), 14u) << "four curve lines and ten scan lines at least";
    ASSERT_GT(cutEnds + outside, 0) << "no curve runs through the zoomed box";
    EXPECT_EQ(outside, 0) << "points outside the box " << box.left() << ',' << box.top() << ' '
                          << box.width() << 'x' << box.height();
    // Curve 1 crosses the zoomed box and is cut where it enters and leaves it; so are others.
    EXPECT_GE(cutEnds, 4);
}

// A save that cannot complete (here: the process may write no more than a few hundred bytes
// to any file) says why and names the file; the picture saved before it is kept byte for
// byte and no temporary file is left behind. A name of another type is refused.
TEST(PlotMenu, AFailedSaveSaysWhyAndLeavesTheExistingFileAsItWas) {
    Program p;
    platform::Axes& plot = *p.window(2).axes("plotwindow");
    const ScratchFolder pictures;
    const std::filesystem::path file = pictures.path() / "plot.png";
    p.ui.answers.push_back(platform::FileChoice{pictures.path(), "plot.png"});
    choose(plot, "Save Image As...");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const std::string before = fileText(file);

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const rlimit small{200, old.rlim_max};
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    p.ui.answers.push_back(platform::FileChoice{pictures.path(), "plot.png"});
    choose(plot, "Save Image As...");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_EQ(p.ui.errors[0],
              "The picture of the window \"Damper Curve Comparison\" could not "
              "be saved to \"" +
                  file.string() + "\": File too large. The existing file was left as it was.");
    EXPECT_EQ(fileText(file), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pictures.path()), {}), 1);

    p.ui.answers.push_back(platform::FileChoice{pictures.path(), "plot.jpg"});
    choose(plot, "Save Image As...");
    ASSERT_EQ(p.ui.errors.size(), 2u);
    EXPECT_THAT(p.ui.errors[1], HasSubstr("must end in .png, .svg or .pdf"));
    EXPECT_FALSE(std::filesystem::exists(pictures.path() / "plot.jpg"));
}

}  // namespace
}  // namespace kav::test
