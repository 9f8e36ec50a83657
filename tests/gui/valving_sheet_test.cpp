// Setting: a new valving sheet on every press, printable from its own button.

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "program.h"
#include "windows/valving_sheet.h"

namespace kav::test {
namespace {

// Opens valving sheets and checks their contents, their layout in points and their printing. The
// sheets carry no number or title, so they are recognised as visible top-level windows whose
// Pushbutton1 reads "PRINT"; the caption matters because the main window has a Pushbutton1 too.
// NewSheets compares the open sheets before and after the presses, keeps the difference and closes
// those sheets when it goes out of scope. The tests then read the labels through contents and
// label, or click the sheet's button and look at what the fake user interface recorded.
std::set<QWidget*> openSheets() {
    std::set<QWidget*> sheets;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* button = w->findChild<QPushButton*>("Pushbutton1");
        if (w->isVisible() && button != nullptr && button->text() == "PRINT")
            sheets.insert(w);
    }
    return sheets;
}

// The sheets that pressing Setting `times` opened, in no particular order; closed (and so
// deleted) with this object.
struct NewSheets {
    std::vector<platform::Figure*> sheets;

    // For a test that creates its sheets directly and fills the list itself; they are closed in
    // the same way.
    NewSheets() = default;
    NewSheets(Program& p, int times) {
        // Taken before the first press, so that sheets already open are neither counted nor closed
        // by this object.
        const std::set<QWidget*> before = openSheets();
        for (int i = 0; i < times; ++i)
            p.press("stacks");
        for (QWidget* w : openSheets()) {
            if (before.count(w) == 0)
                sheets.push_back(qobject_cast<platform::Figure*>(w));
        }
    }
    // Not copyable: two objects with the same list would both close the sheets, the second one
    // after they had been deleted.
    NewSheets(const NewSheets&) = delete;
    NewSheets& operator=(const NewSheets&) = delete;
    ~NewSheets() {
        for (platform::Figure* s : sheets)
            s->close();
    }
};

// What a user sees of a sheet: every text with its place, font and colour.
std::vector<std::string> contents(const platform::Figure& sheet) {
    std::vector<std::string> out;
    for (const QLabel* l : sheet.findChildren<QLabel*>()) {
        const QRect g = l->geometry();
        out.push_back(l->objectName().toStdString() + " " + l->text().toStdString() + " " +
                      l->font().toString().toStdString() + " " +
                      l->palette().color(QPalette::Window).name().toStdString() + " " +
                      std::to_string(g.x()) + "," + std::to_string(g.y()) + "," +
                      std::to_string(g.width()) + "," + std::to_string(g.height()));
    }
    return out;
}

// Returns the first label whose text matches exactly, or null if there is none.
QLabel* label(const platform::Figure& sheet, const QString& text) {
    for (QLabel* l : sheet.findChildren<QLabel*>()) {
        if (l->text() == text)
            return l;
    }
    return nullptr;
}

TEST(ValvingSheet, EveryPressOpensAnotherIdenticalSheet) {
    Program p;
    // Declared after the Program, so the sheets are closed while it still exists.
    NewSheets opened(p, 2);
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    ASSERT_EQ(opened.sheets.size(), 2u);
    const platform::Figure& first = *opened.sheets[0];
    EXPECT_EQ(contents(first), contents(*opened.sheets[1]));
    // The heading and 80 cells, 81 labels in all.
    EXPECT_EQ(contents(first).size(), 1u + 16 * 5);
    EXPECT_EQ(first.windowTitle(), "");
    // The sheet takes no figure number, so opening any number of them leaves the numbering of the
    // four main windows as it is.
    EXPECT_EQ(first.number(), 0);
    EXPECT_EQ(first.background(), (platform::Rgb{1, 1, 1}));
    EXPECT_EQ(first.minimumSize(), first.maximumSize());  // not resizable
    EXPECT_EQ(first.pageSetup().orientation, QPageLayout::Landscape);
    EXPECT_EQ(first.pageSetup().paper, QPageSize::A4);
    const double px = first.pointsToPixels(1.0);
    // Sizes are given in points and rounded to whole pixels. At 4/3 pixel to the point, 362.25
    // points make 483 pixels and the height of 236.25 makes 315.
    EXPECT_EQ(first.width(), std::lround(362.25 * px));
    EXPECT_EQ(first.height(), std::lround(236.25 * px));
    const QLabel* heading = label(first, "Valving Specifications Ver 1.0");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->font().weight(), QFont::DemiBold);
    EXPECT_EQ(label(first, "SH-C3-02")->font().weight(), QFont::Normal);
    EXPECT_EQ(label(first, "C3-S2B")->palette().color(QPalette::Window),
              platform::panelColour.toQColor());
}

// One text of each block and group, with the taller part line 3 of column 2, at its place
// in points from the sheet's bottom-left corner.
struct CellCase {
    const char* text;
    double left, bottom, width, height;
};

TEST(ValvingSheet, CellsSitAtTheirPlacesInPoints) {
    const std::vector<CellCase> cases{
        {"Valving Specifications Ver 1.0", 3.75, 221.25, 354.75, 12},
        {"C2-S1A", 3.75, 205.5, 39.75, 12},         // left block, upper group, column 1
        {"SH-C3-04", 135.75, 118.5, 40.5, 12},      // middle group, column 4, part line 2
        {"CL-C4-02", 47.25, 42.75, 39.75, 12.75},   // lower group, column 2, part line 3
        {"R3-S2D", 318, 205.5, 40.5, 12},           // right block, column 4
        {"CL-R3-02", 229.5, 168.75, 39.75, 12.75},  // right block, column 2, part line 3
    };
    Program p;
    NewSheets opened(p, 1);
    ASSERT_EQ(opened.sheets.size(), 1u);
    const platform::Figure& sheet = *opened.sheets[0];
    const double px = sheet.pointsToPixels(1.0);
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QLabel* l = label(sheet, c.text);
        ASSERT_NE(l, nullptr);
        const int h = int(std::lround(c.height * px));
        // Places count up from the bottom edge while Qt counts down from the top. At 4/3 pixel to
        // the point, "C2-S1A" has bottom 274 and height 16 in a sheet 315 high, so its top is 315
        // - 274 - 16 = 25. Bottom and height are rounded separately; rounding their sum could be a
        // pixel off.
        EXPECT_EQ(l->geometry(), QRect(int(std::lround(c.left * px)),
                                       sheet.height() - int(std::lround(c.bottom * px)) - h,
                                       int(std::lround(c.width * px)), h));
        // The mask drops the vertical flags, which this check leaves open.
        EXPECT_EQ(l->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
    const auto* button = sheet.findChild<QPushButton*>("Pushbutton1");
    EXPECT_EQ(button->geometry().width(), std::lround(69.75 * px));
    EXPECT_EQ(button->font().pointSizeF(), 9);
}

// Keeps which window each print job printed.
class WindowRecordingUserInterface : public FakeUserInterface {
public:
    // One entry for each page, in printing order. The pointers are only compared and belong to the
    // sheets.
    std::vector<const platform::Figure*> windows;
    bool print(const std::vector<platform::PrintPage>& pages) override {
        for (const platform::PrintPage& page : pages) {
            windows.push_back(page.window);
        }
        // Passes the job on, so the fake's own record and result stay the same as without this
        // class.
        return FakeUserInterface::print(pages);
    }
};

TEST(ValvingSheet, PrintPrintsItsOwnSheetThroughThePrintDialog) {
    Program p;
    NewSheets opened(p, 1);
    ASSERT_EQ(opened.sheets.size(), 1u);
    opened.sheets[0]->findChild<QPushButton*>("Pushbutton1")->click();
    ASSERT_EQ(p.ui.printed.size(), 1u);
    EXPECT_EQ(p.ui.jobs, 1);
    // The paper position 58.5, 99, 723.75, 396.75 points on a landscape A4 page.
    const platform::PagePlacement placed = p.ui.printed[0].placement;
    // The placement is a fraction of the page: 58.5 of 841.89 points is about 0.0695 of the width.
    // The tolerance of 1e-4 is less than a tenth of a point.
    EXPECT_NEAR(placed.left, 58.5 / 841.89, 1e-4);
    EXPECT_NEAR(placed.bottom, 99 / 595.28, 1e-4);
    EXPECT_NEAR(placed.width, 723.75 / 841.89, 1e-4);
    EXPECT_NEAR(placed.height, 396.75 / 595.28, 1e-4);

    // Declared before the sheets, which are given it for printing, so it outlives them.
    WindowRecordingUserInterface ui;
    NewSheets own;
    own.sheets = {stacks(p.folder(), ui), stacks(p.folder(), ui)};
    // Clicked in the reverse of the order they were made. A button that printed the newest or the
    // first sheet, not its own, would give a different list.
    own.sheets[1]->findChild<QPushButton*>("Pushbutton1")->click();
    own.sheets[0]->findChild<QPushButton*>("Pushbutton1")->click();
    ASSERT_EQ(ui.windows.size(), 2u);
    EXPECT_EQ(ui.windows[0], own.sheets[1]);
    EXPECT_EQ(ui.windows[1], own.sheets[0]);
}

TEST(ValvingSheet, APrinterThatFailsIsReportedAndTheSheetStays) {
    Program p;
    NewSheets opened(p, 1);
    ASSERT_EQ(opened.sheets.size(), 1u);
    // Set after the sheet is open and before the click, so the failure falls on the print job
    // alone.
    p.ui.printerFails = true;
    opened.sheets[0]->findChild<QPushButton*>("Pushbutton1")->click();
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_EQ(p.ui.errors[0], "The printer \"office\" could not be opened.");
    // A failed print must not close the sheet, so the user can try again from the same window.
    EXPECT_TRUE(opened.sheets[0]->isVisible());
}

}  // namespace
}  // namespace kav::test
