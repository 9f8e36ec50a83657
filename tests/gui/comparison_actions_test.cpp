// Save Comparison... and Open Comparison...: an afternoon's curves written to a file and read
// back give the same window 2, exports, force table, scans and balance; a damaged or newer file
// is refused with one message and changes nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QPushButton>
#include <sstream>

#include "actions/comparison_actions.h"
#include "core/file_bytes.h"
#include "core/formats/comparison_file.h"
#include "program.h"
#include "test_files.h"
#include "windows/force_table_window.h"

namespace kav::test {
namespace {

using ::testing::HasSubstr;

std::string exportText(const Program& p) {
    return readFileBytes(p.folder() / "data" / "export.txt");
}

// Every line of an axes as text, every number to the last bit, with its colour, style and name.
std::string drawn(const platform::Axes& axes) {
    std::ostringstream out;
    out.precision(17);
    for (const platform::Axes::Line& line : axes.lines()) {
        out << line.name.toStdString() << ' ' << line.color.name().toStdString() << ' '
            << int(line.style) << ' ' << line.marker << ':';
        for (std::size_t i = 0; i < line.x.size(); ++i) {
            out << ' ' << line.x[i] << ',' << line.y[i];
        }
        out << '\n';
    }
    for (const platform::Axes::Text& text : axes.texts()) {
        out << "text " << text.x << ',' << text.y << ' ' << text.text.toStdString() << '\n';
    }
    out << "limits " << axes.xLimits().lower << ' ' << axes.xLimits().upper << ' '
        << axes.yLimits().lower << ' ' << axes.yLimits().upper << '\n';
    return out.str();
}

// The force table as its Copy button puts it on the clipboard.
std::string forceTableText(Program& p) {
    QPointer<platform::Figure> window = &p.open("forcetable", forceTableTitle);
    window->findChild<QPushButton*>("copy")->click();
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return text;
}

// What the engineer gets from the stored curves: window 2 as drawn, an export block of every
// curve, the force table, an LSC scan over the curves and the two turn windows of Balance.
struct Results {
    std::string window2;
    std::string legend;
    std::string exported;
    std::string forceTable;
    std::string scan;
    std::string balance;
};

Results resultsOf(Program& p, int curves) {
    Results r;
    r.window2 = drawn(*p.state.plothandle);
    r.legend = drawn(*p.state.IDhandle);
    const std::size_t before = exportText(p).size();
    for (int k = 1; k <= curves; ++k) {
        p.controls.setText("plotindex", std::to_string(k));
        p.press("export");
    }
    r.exported = exportText(p).substr(before);
    r.forceTable = forceTableText(p);
    p.press("lscscan");
    r.scan = drawn(*p.state.plothandle);
    p.press("balance");
    r.balance = drawn(*p.state.plothandle_lht) + drawn(*p.state.balance_lht) +
                drawn(*p.state.plothandle_rht) + drawn(*p.state.balance_rht);
    return r;
}

const char* const roehrigExport =
    "Roehrig Engineering shock dyno export\r\n"
    "Comp Vel, Comp Force, Reb Vel, Reb Force\r\n"
    "0, 0, 0, 0\r\n"
    "-254, 500, 254, -400\r\n";

// Five curves of different set-ups, an imported table and a dynamometer export held, limits
// typed with the engineer's own digits, and marks set from the legend: curve 2 hidden, curve 3
// renamed with a note, curve 4 removed.
void afternoon(Program& p, bool si) {
    if (si) {
        click(p, "SIUnits");
    }
    answerWith(p, writeFile(p.folder() / "dyno" / "import.txt", "0 0 0\n0.1 300 -200\n"));
    p.press("import");
    answerWith(p, writeFile(p.folder() / "dyno" / "run1.txt", roehrigExport));
    p.press("roehrig");
    for (int k = 1; k <= 5; ++k) {
        p.controls.setPosition("LSC", 5 * k);
        p.controls.setPosition("HSC", k + 2);
        p.controls.setText("motionratio", k == 3 ? "1.15" : "1");
        p.press("view");
    }
    p.controls.setValue("holdimport", 1);
    p.controls.setValue("holdroehrig", 1);
    p.controls.setText("xmax", si ? "0.250" : "10.0");
    p.state.curveMarks[1].hidden = true;
    p.state.curveMarks[2].userName = "Soft LS";
    p.state.curveMarks[2].note = "felt loose in turn 4";
    p.state.curveMarks[3].removed = true;
    p.press("rescale");
}

class ComparisonRoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(ComparisonRoundTrip, OpenGivesBackWhatTheCurvesGaveBeforeSave) {
    const bool si = GetParam();
    Program p;
    afternoon(p, si);
    ASSERT_THAT(p.ui.errors, ::testing::IsEmpty());
    const std::vector<CurveMarks> marks = p.state.curveMarks;
    const Results before = resultsOf(p, 5);
    ASSERT_THAT(p.ui.errors, ::testing::IsEmpty());

    p.press("rescale");  // window 2 as Plot leaves it, the scan gone
    const std::string shownAtSave = drawn(*p.state.plothandle);
    answerWith(p, p.folder() / "afternoon");
    p.processor.windowCommand("savecomparison");
    ASSERT_THAT(p.ui.errors, ::testing::IsEmpty());
    ASSERT_TRUE(std::filesystem::exists(p.folder() / "afternoon.json"));

    // The session goes on elsewhere: everything cleared, the other units, a new curve.
    p.controls.setValue("clearall", 1);
    p.press("clear");
    p.controls.setValue("holdimport", 0);
    p.controls.setValue("holdroehrig", 0);
    click(p, si ? "USUnits" : "SIUnits");
    p.controls.setPosition("HSC", 12);
    p.press("view");

    answerWith(p, p.folder() / "afternoon.json");
    p.processor.windowCommand("opencomparison");
    ASSERT_THAT(p.ui.errors, ::testing::IsEmpty());
    EXPECT_EQ(drawn(*p.state.plothandle), shownAtSave);
    EXPECT_EQ(p.controls.value(si ? "SIUnits" : "USUnits"), 1);
    EXPECT_EQ(p.controls.text("xmax"), si ? "0.250" : "10.0");
    EXPECT_EQ(p.controls.value("holdimport"), 1);
    EXPECT_EQ(p.controls.value("holdroehrig"), 1);
    ASSERT_EQ(p.state.curveMarks.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(p.state.curveMarks[k].hidden, marks[k].hidden) << "curve " << k + 1;
        EXPECT_EQ(p.state.curveMarks[k].removed, marks[k].removed) << "curve " << k + 1;
        EXPECT_EQ(p.state.curveMarks[k].userName, marks[k].userName) << "curve " << k + 1;
        EXPECT_EQ(p.state.curveMarks[k].note, marks[k].note) << "curve " << k + 1;
        ASSERT_TRUE(p.state.curveMarks[k].setup.has_value()) << "curve " << k + 1;
        EXPECT_EQ(p.state.curveMarks[k].setup->lsc.position, 5 * int(k + 1));
        EXPECT_EQ(p.state.curveMarks[k].setup->hsc.position, int(k + 3));
    }

    const Results after = resultsOf(p, 5);
    ASSERT_THAT(p.ui.errors, ::testing::IsEmpty());
    EXPECT_EQ(after.window2, before.window2);
    EXPECT_EQ(after.legend, before.legend);
    EXPECT_EQ(after.exported, before.exported);
    EXPECT_EQ(after.forceTable, before.forceTable);
    EXPECT_EQ(after.scan, before.scan);
    EXPECT_EQ(after.balance, before.balance);
    // The next Plot is curve 6, as it would have been.
    p.press("view");
    EXPECT_EQ(p.state.counter, 7);
}

INSTANTIATE_TEST_SUITE_P(UsAndSi, ComparisonRoundTrip, ::testing::Values(false, true),
                         [](const auto& unit) { return unit.param ? "SI" : "US"; });

TEST(SaveComparison, ACancelledDialogWritesNothingAndTheCurveKeepsTheSetUpOfItsPlot) {
    Program p;
    p.controls.setPosition("LSC", 7);
    p.press("view");
    p.controls.setPosition("LSC", 9);
    p.press("view");
    // Update # puts the damper now set up into curve 1, with its set-up.
    p.controls.setPosition("LSC", 11);
    p.controls.setText("curveselect", "1");
    p.press("overwrite");
    answerCancel(p);
    p.processor.windowCommand("savecomparison");
    EXPECT_THAT(p.ui.errors, ::testing::IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(p.folder() / "data" / "afternoon.json"));

    answerWith(p, p.folder() / "kept.json");
    p.processor.windowCommand("savecomparison");
    const Comparison kept = readComparisonFile(p.folder() / "kept.json");
    ASSERT_EQ(kept.curves.size(), 2u);
    ASSERT_TRUE(kept.curves[0].setup && kept.curves[1].setup);
    EXPECT_EQ(kept.curves[0].setup->lsc.position, 11);
    EXPECT_EQ(kept.curves[1].setup->lsc.position, 9);
    EXPECT_EQ(kept.curves[0].record.curveID1, p.state.curve(1).curveID1);
    EXPECT_EQ(p.ui.dialogs.back().title, "Save Comparison");
    EXPECT_EQ(p.ui.dialogs.back().pattern, "*.json");
}

struct RefusedFile {
    const char* name;
    // The text of the file from that of a good file of two curves.
    std::string (*spoil)(const std::string& good);
    const char* message;
};

void PrintTo(const RefusedFile& c, std::ostream* out) {
    *out << c.name;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

const RefusedFile refusedFiles[] = {
    {"Newer",
     [](const std::string& good) { return replaced(good, "\"version\": 1", "\"version\": 2"); },
     "newer kavplm"},
    {"CutShort", [](const std::string& good) { return good.substr(0, good.size() / 2); },
     "afternoon.json"},
    {"NotJson", [](const std::string&) { return std::string("curves: 14\n"); }, "afternoon.json"},
    {"UnevenCurve",
     [](const std::string& good) {
         return replaced(good, "\"cmpforce\": [", "\"cmpforce\": [1.0, ");
     },
     "cmpforce"},
};

class RefusedComparison : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(RefusedComparison, IsReportedOnceAndChangesNothing) {
    Program p;
    p.press("view");
    p.press("view");
    answerWith(p, p.folder() / "good.json");
    p.processor.windowCommand("savecomparison");
    const std::string good = readFileBytes(p.folder() / "good.json");
    const std::filesystem::path file =
        writeFile(p.folder() / "afternoon.json", GetParam().spoil(good));

    // What the engineer has now: three curves in SI units.
    click(p, "SIUnits");
    p.press("view");
    const std::string shown = drawn(*p.state.plothandle);
    const std::string exported = exportText(p);
    answerWith(p, file);
    p.processor.windowCommand("opencomparison");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_THAT(p.ui.errors[0], HasSubstr(GetParam().message));
    EXPECT_EQ(drawn(*p.state.plothandle), shown);
    EXPECT_EQ(p.state.counter, 4);
    EXPECT_EQ(p.controls.value("SIUnits"), 1);
    EXPECT_EQ(exportText(p), exported);
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedComparison, ::testing::ValuesIn(refusedFiles),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace kav::test
