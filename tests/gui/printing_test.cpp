// "Print": window 2 through the print dialog, with "All" windows 3 and 4 after it on the
// default printer, each at its place on the page.

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/printing.h"
#include "platform/qt_user_interface.h"
#include "poppler.h"
#include "program.h"

namespace kav::test {
namespace {

void expectPlacement(const platform::PagePlacement& actual, const platform::PagePlacement& wanted,
                     const std::string& what) {
    EXPECT_DOUBLE_EQ(actual.left, wanted.left) << what;
    EXPECT_DOUBLE_EQ(actual.bottom, wanted.bottom) << what;
    EXPECT_DOUBLE_EQ(actual.width, wanted.width) << what;
    EXPECT_DOUBLE_EQ(actual.height, wanted.height) << what;
}

const platform::PagePlacement comparisonPage{0, 0, 0.90909, 1};
const platform::PagePlacement turnPage{0.022727, 0.029412, 0.95455, 0.94118};

TEST(Print, AllSendsTheTurnWindowsAfterTheComparisonWindowInTheSameJob) {
    for (const bool all : {false, true}) {
        Program p;
        p.controls.setValue("printall", all ? 1 : 0);
        p.press("print");
        ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
        const auto& pages = p.ui.printed;
        ASSERT_EQ(pages.size(), all ? 3u : 1u);
        EXPECT_EQ(pages[0].windowTitle, "Damper Curve Comparison");
        expectPlacement(pages[0].placement, comparisonPage, "window 2");
        if (all) {
            EXPECT_EQ(pages[1].windowTitle, "Left Hand Turn");
            EXPECT_EQ(pages[2].windowTitle, "Right Hand Turn");
            for (std::size_t i = 1; i < 3; ++i) {
                expectPlacement(pages[i].placement, turnPage, pages[i].windowTitle);
            }
        }
        // One print dialog: the turn windows go wherever window 2 went.
        EXPECT_EQ(p.ui.jobs, 1);
        for (const auto& page : pages) {
            EXPECT_EQ(page.job, 1) << page.windowTitle;
        }
        // Each printed window can be zoomed afterwards.
        const char* plots[] = {"plotwindow", "plotwindow_lht", "plotwindow_rht"};
        for (int n = 2; n <= (all ? 4 : 2); ++n) {
            EXPECT_TRUE(p.window(n).axes(plots[n - 2])->zoomEnabled()) << "window " << n;
        }
        EXPECT_EQ(p.figures.current(), 1);
    }
}

TEST(Print, ACancelledDialogPrintsNothing) {
    Program p;
    p.controls.setValue("printall", 1);
    p.ui.cancelPrintDialog = true;
    p.press("print");
    EXPECT_TRUE(p.ui.errors.empty());
    EXPECT_TRUE(p.ui.printed.empty());
    EXPECT_EQ(p.figures.current(), 1);
}

QString pdfOf(const ScratchFolder& folder, int job) {
    return QString::fromStdString(
        (folder.path() / ("print" + std::to_string(job) + ".pdf")).string());
}

// With a PDF file chosen in the dialog (the only choice on a computer without a printer),
// the turn windows become pages 2 and 3 of the same file: nothing is lost.
TEST(Print, WithAllTheTurnWindowsBecomeFurtherPagesOfTheSamePdf) {
    Program p;
    ScratchFolder pdfs;
    p.ui.pdfFolder = pdfs.path();
    p.controls.setValue("printall", 1);
    p.press("print");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const std::string info = popplerSays("pdfinfo", {pdfOf(pdfs, 1)});
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    const std::string text = popplerSays("pdftotext", {pdfOf(pdfs, 1), "-"});
    const auto left = text.find("Left Hand Turn");
    const auto right = text.find("Right Hand Turn");
    EXPECT_NE(left, std::string::npos) << text;
    EXPECT_NE(right, std::string::npos) << text;
    EXPECT_LT(text.find("Damper Curve Comparison"), left);
    EXPECT_LT(left, right);
}

// A page an engineer can put in a report: the plot as vector graphics with its texts as text
// in embedded fonts, not a picture of the screen.
TEST(Print, APrintedComparisonWindowIsVectorGraphicsWithText) {
    Program p;
    for (int lsc : {31, 21, 11}) {
        p.controls.setPosition("LSC", lsc);
        p.press("view");
    }
    ScratchFolder pdfs;
    p.ui.pdfFolder = pdfs.path();
    p.press("print");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();

    const std::string text = popplerSays("pdftotext", {pdfOf(pdfs, 1), "-"});
    for (const char* shown : {"Damper Curve Comparison", "Velocity (inches/s)", "Force (lbs)",
                              "Compression", "Rebound", "LSC20", "LSC10", "Piston:36"}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " is not text in:\n" << text;
    }
    const std::string fonts = popplerSays("pdffonts", {pdfOf(pdfs, 1)});
    // A header of two lines, then one line per font; "emb" is the fifth column from the end.
    std::istringstream lines(fonts);
    std::string line;
    int fontLines = 0;
    for (int n = 0; std::getline(lines, line); ++n) {
        if (n >= 2) {
            ++fontLines;
            EXPECT_NE(line.find(" yes "), std::string::npos) << "font not embedded: " << line;
        }
    }
    EXPECT_GE(fontLines, 1) << fonts;

    // The only pictures on the page are the logo bitmap's, at most its size.
    const QImage logo(QString::fromStdString((p.folder() / "logo_plot.bmp").string()));
    for (const QSize& image : pdfImageSizes(pdfOf(pdfs, 1))) {
        EXPECT_LE(image.width(), logo.width()) << image.width() << " x " << image.height();
        EXPECT_LE(image.height(), logo.height()) << image.width() << " x " << image.height();
    }
}

// The share of pixels in `area` of `page` that `match` accepts.
template <class Match>
double shareOf(const QImage& page, const QRect& area, Match match) {
    int hits = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            hits += match(page.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return double(hits) / (area.width() * area.height());
}

bool near(const QColor& c, const QColor& wanted) {
    return std::abs(c.red() - wanted.red()) < 40 && std::abs(c.green() - wanted.green()) < 40 &&
           std::abs(c.blue() - wanted.blue()) < 40;
}

// Curve 1's blue, also where the line is thinned by scaling onto the page.
bool blueish(const QColor& c) {
    return c.blue() > 150 && c.red() < c.blue() - 60 && c.green() < c.blue() - 60;
}

TEST(Print, ThePageHoldsThePlotInItsPlace) {
    Program p;
    p.press("view");
    ScratchFolder pdfs;
    p.ui.pdfFolder = pdfs.path();
    p.press("print");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    std::ifstream in(pdfs.path() / "print1.pdf", std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");

    // The same page as a picture: A4 landscape at 72 dots per inch.
    QImage page(842, 595, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    platform::renderOnPage(painter, page.rect(), p.window(2), comparisonPage);
    painter.end();
    if (const char* keep = std::getenv("KAV_KEEP_PAGE"))
        page.save(keep);
    const int right = int(842 * 0.90909);
    const auto white = [](const QColor& c) { return near(c, Qt::white); };
    EXPECT_EQ(shareOf(page, QRect(right + 1, 0, 842 - right - 1, 595), white), 1.0)
        << "the strip right of the placement stays white";
    // White paper: the window's panel colour is not printed (grey grid lines come near it).
    const auto panel = [](const QColor& c) { return near(c, platform::panelColour.toQColor()); };
    EXPECT_LT(shareOf(page, QRect(0, 0, right, 595), panel), 0.02)
        << "the window's panel colour is printed";
    EXPECT_GT(shareOf(page, QRect(0, 0, right, 595), blueish), 0.001) << "curve 1 is drawn in blue";
}

}  // namespace
}  // namespace kav::test
