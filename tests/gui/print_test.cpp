// "Print": window 2 through the print dialog, with "All" windows 3 and 4 after it on the
// default printer, each at its place on the page.

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/printing.h"
#include "platform/qt_user_interface.h"
#include "program.h"

namespace kav::test {
namespace {

using platform::PrintRoute;

// The wanted numbers must be the program's own rounded ones, because EXPECT_DOUBLE_EQ allows only
// a few units in the last place: 10.0 / 11 would not pass for 0.90909. EXPECT rather than ASSERT
// lets all four differences show in one run.
void expectPlacement(const platform::PagePlacement& actual, const platform::PagePlacement& wanted,
                     const std::string& what) {
    EXPECT_DOUBLE_EQ(actual.left, wanted.left) << what;
    EXPECT_DOUBLE_EQ(actual.bottom, wanted.bottom) << what;
    EXPECT_DOUBLE_EQ(actual.width, wanted.width) << what;
    EXPECT_DOUBLE_EQ(actual.height, wanted.height) << what;
}

// Left, bottom, width and height as fractions of the page.
const platform::PagePlacement comparisonPage{0, 0, 0.90909, 1};
const platform::PagePlacement turnPage{0.022727, 0.029412, 0.95455, 0.94118};

TEST(Print, AllSendsTheTurnWindowsToTheDefaultPrinterAfterTheComparisonWindow) {
    // A new program for each case, so that the job list starts empty.
    for (const bool all : {false, true}) {
        Program p;
        p.controls.setValue("printall", all ? 1 : 0);
        p.press("print");
        ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
        const auto& jobs = p.ui.printed;
        // ASSERT, because the lines below index into the list.
        ASSERT_EQ(jobs.size(), all ? 3u : 1u);
        EXPECT_EQ(jobs[0].windowTitle, "Damper Curve Comparison");
        EXPECT_EQ(jobs[0].route, PrintRoute::Dialog);
        expectPlacement(jobs[0].placement, comparisonPage, "window 2");
        if (all) {
            EXPECT_EQ(jobs[1].windowTitle, "Left Hand Turn");
            EXPECT_EQ(jobs[2].windowTitle, "Right Hand Turn");
            for (std::size_t i = 1; i < 3; ++i) {
                EXPECT_EQ(jobs[i].route, PrintRoute::DefaultPrinter);
                expectPlacement(jobs[i].placement, turnPage, jobs[i].windowTitle);
            }
        }
        // Each printed window can be zoomed afterwards.
        const char* plots[] = {"plotwindow", "plotwindow_lht", "plotwindow_rht"};
        // Window n belongs to plots[n - 2]; without "All" only window 2 was printed and is
        // checked.
        for (int n = 2; n <= (all ? 4 : 2); ++n) {
            EXPECT_TRUE(p.window(n).axes(plots[n - 2])->zoomEnabled()) << "window " << n;
        }
        // The main window must be current again, although other windows were printed.
        EXPECT_EQ(p.figures.current(), 1);
    }
}

// "All" is on, so the cancel has to stop windows 3 and 4 as well as window 2, and it counts as no
// error.
TEST(Print, ACancelledDialogPrintsNothing) {
    Program p;
    p.controls.setValue("printall", 1);
    p.ui.cancelPrintDialog = true;
    p.press("print");
    EXPECT_TRUE(p.ui.errors.empty());
    EXPECT_TRUE(p.ui.printed.empty());
    EXPECT_EQ(p.figures.current(), 1);
}

// Without a printer the dialog can still print into a PDF file; the turn windows, meant for
// the default printer, cannot be printed, and the user is told so.
TEST(Print, WithoutAPrinterTheDialogStillPrintsAndTheTurnWindowsAreRefused) {
    Program p;
    p.ui.printerInstalled = false;
    p.press("print");
    EXPECT_TRUE(p.ui.errors.empty());
    ASSERT_EQ(p.ui.printed.size(), 1u);
    EXPECT_EQ(p.ui.printed[0].windowTitle, "Damper Curve Comparison");

    // The same program goes on, so its lists add up: window 2 prints again through the dialog (1 +
    // 1 = 2 jobs), then the turn windows give one error between them.
    p.controls.setValue("printall", 1);
    p.press("print");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_NE(p.ui.errors[0].find("No printer"), std::string::npos) << p.ui.errors[0];
    EXPECT_EQ(p.ui.printed.size(), 2u);
    EXPECT_EQ(p.figures.current(), 1);
}

TEST(Print, TheProgramsPrintingSaysWhichWindowCannotBePrintedWithoutAPrinter) {
    Program p;
    // The real user interface, with a printer check that answers no, so the result does not depend
    // on the computer running the test.
    platform::QtUserInterface ui([] { return false; });
    try {
        ui.print(p.window(3), turnPage, PrintRoute::DefaultPrinter);
        FAIL() << "printing on the default printer without a printer must fail";
    } catch (const Error& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("No printer is installed"), std::string::npos) << m;
        EXPECT_NE(m.find("Left Hand Turn"), std::string::npos) << m;
    }
}

// The share of pixels in `area` of `page` that `match` accepts.
template <class Match>
double shareOf(const QImage& page, const QRect& area, Match match) {
    int hits = 0;
    // QRect's right() and bottom() are the last pixels inside, hence <=. The area must lie within
    // the page and must not be empty, or the division below is 0 / 0.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            hits += match(page.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return double(hits) / (area.width() * area.height());
}

// Each channel may be off by at most 39, so white accepts 216 to 255.
bool near(const QColor& c, const QColor& wanted) {
    return std::abs(c.red() - wanted.red()) < 40 && std::abs(c.green() - wanted.green()) < 40 &&
           std::abs(c.blue() - wanted.blue()) < 40;
}

// Curve 1's blue, also where the line is thinned by scaling onto the page.
bool blueish(const QColor& c) {
    // Pure blue mixed half with white is about (128, 128, 255) and still passes, as 128 < 195;
    // grey and white fail, having no lead of blue.
    return c.blue() > 150 && c.red() < c.blue() - 60 && c.green() < c.blue() - 60;
}

TEST(Print, ThePageHoldsThePlotInItsPlace) {
    Program p;
    p.press("view");
    ScratchFolder pdfs;
    // Must be set before printing, as the PDF is read from this folder below.
    p.ui.pdfFolder = pdfs.path();
    p.press("print");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    // A file that is missing reads as an empty string, which fails the "%PDF-" check.
    std::ifstream in(pdfs.path() / "page1.pdf", std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("/Subtype /Image"), std::string::npos) << "no picture of the plot";

    // The same page as a picture: A4 landscape at 72 dots per inch.
    QImage page(842, 595, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the check of the white strip needs a known
    // background.
    page.fill(Qt::white);
    QPainter painter(&page);
    platform::renderOnPage(painter, page.rect(), p.window(2), comparisonPage);
    painter.end();
    // Set this variable to a file name to keep the page and look at it.
    if (const char* keep = std::getenv("KAV_KEEP_PAGE"))
        page.save(keep);
    // 842 * 0.90909 is 765.45, cut to 765.
    const int right = int(842 * 0.90909);
    const auto white = [](const QColor& c) { return near(c, Qt::white); };
    // Starts at column 766, as the placement ends within column 765, and covers the last 76
    // columns.
    EXPECT_EQ(shareOf(page, QRect(right + 1, 0, 842 - right - 1, 595), white), 1.0)
        << "the strip right of the placement stays white";
    const auto panel = [](const QColor& c) { return near(c, platform::panelColour.toQColor()); };
    EXPECT_GT(shareOf(page, QRect(0, 0, right, 595), panel), 0.1)
        << "the window's panel colour fills the placement";
    // Thin lines cover little: 0.001 of 765 x 595 pixels is about 455.
    EXPECT_GT(shareOf(page, QRect(0, 0, right, 595), blueish), 0.001) << "curve 1 is drawn in blue";
}

}  // namespace
}  // namespace kav::test
