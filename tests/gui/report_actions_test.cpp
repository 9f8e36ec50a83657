// "Save Report...": one PDF of the comparison. Every page names its content in its title and
// carries the header (the comparison file or "unsaved comparison", and the date); the plots are
// vector graphics with their texts as text, so the file holds no raster picture at all.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QPushButton>

#include "fresh_settings.h"
#include "platform/report_pdf.h"
#include "poppler.h"
#include "program.h"
#include "test_files.h"
#include "windows/car_window.h"

namespace kav::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* carText = R"({"units": "si",
 "corners": {"LF": {"sprung_mass": 250, "wheel_rate": 30, "tyre_rate": 250},
             "RF": {"sprung_mass": 250, "wheel_rate": 30, "tyre_rate": 250},
             "LR": {"sprung_mass": 280, "wheel_rate": 40},
             "RR": {"sprung_mass": 280, "wheel_rate": 40}},
 "targets": {"knee": 0.05, "bump": {"low": 0.7, "high": 0.35},
             "rebound": {"low": 0.9, "high": 0.5}}})";

QString pdfPath(const std::filesystem::path& file) {
    return QString::fromStdString(file.string());
}

// The text of page `page` (from 1) as pdftotext reads it.
std::string pageText(const std::filesystem::path& pdf, int page) {
    const QString n = QString::number(page);
    return popplerSays("pdftotext", {"-f", n, "-l", n, "-layout", pdfPath(pdf), "-"});
}

int pageCount(const std::filesystem::path& pdf) {
    const std::string info = popplerSays("pdfinfo", {pdfPath(pdf)});
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
}

// Two different curves plotted: the default set-up, then one with other clicks.
void plotTwoCurves(Program& p) {
    p.press("view");
    p.controls.setPosition("LSC", 5);
    p.controls.setPosition("HSR", 3);
    p.press("view");
}

std::filesystem::path saveReport(Program& p, const std::string& name) {
    const std::filesystem::path file = p.folder() / name;
    answerWith(p, file);
    p.processor.windowCommand("report");
    return file;
}

TEST(Report, EveryPageHasItsTitleAndTheHeaderAndNoRasterPicture) {
    const FreshSettings settings;
    Program p;
    plotTwoCurves(p);
    const std::filesystem::path pdf = saveReport(p, "debrief.pdf");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();

    // The sheet's curve was asked for, the last one offered first.
    ASSERT_EQ(p.ui.itemQuestions.size(), 1u);
    EXPECT_EQ(p.ui.itemQuestions[0].items.size(), 2u);
    EXPECT_THAT(p.ui.itemQuestions[0].items[1], HasSubstr("Curve 2: "));
    EXPECT_EQ(p.ui.itemQuestions[0].initial, 1u);

    ASSERT_EQ(pageCount(pdf), 3);  // no car open: no damping-ratio page
    const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
    // Curve 2's low-speed compression click as its label names it ("LSC5").
    const std::string curve2 = p.state.plotdata[1].curveID1;
    const std::size_t lsc = curve2.find("LSC");
    const std::string lsc2 = curve2.substr(lsc, curve2.find(' ', lsc) - lsc);
    const struct {
        const char* title;
        std::vector<std::string> shows;
    } pages[] = {
        {"Damper Curve Comparison", {"Velocity (inches/s)", lsc2}},
        {"Force Table", {"Forces at the wheel in lbs", "Compression", "Rebound", lsc2}},
        {"Valving Sheet, Curve 2",
         {lsc2, "Compression valve and spring: C3-S2", "C3-S2A", "VB-C3-01", "SH-C3-04",
          "Rebound valve and spring: R3-S2", "SH-R3-04"}},
    };
    for (int n = 1; n <= 3; ++n) {
        const std::string text = pageText(pdf, n);
        EXPECT_THAT(text, HasSubstr(pages[n - 1].title)) << "page " << n;
        EXPECT_THAT(text, HasSubstr("unsaved comparison")) << "page " << n;
        EXPECT_THAT(text, HasSubstr(today)) << "page " << n;
        for (const std::string& shown : pages[n - 1].shows) {
            EXPECT_THAT(text, HasSubstr(shown)) << "page " << n;
        }
    }
    // The logos are left out: nothing on any page is a raster picture.
    EXPECT_TRUE(pdfImageSizes(pdfPath(pdf)).empty());
}

// With a car open the damping ratios follow on a fourth page; the curve chosen for the sheet
// and the comparison file the header names are the engineer's.
TEST(Report, ACarAddsTheDampingRatiosAndTheHeaderNamesTheComparisonFile) {
    const FreshSettings settings;
    Program p;
    plotTwoCurves(p);
    platform::Figure& car = p.open("car", carTitle);
    answerWith(p, writeFile(p.folder() / "club.json", carText));
    car.findChild<QPushButton*>("open")->click();
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    p.state.comparisonFile = p.folder() / "saturday.json";
    p.ui.itemAnswers.push_back(0);

    saveReport(p, "with car");  // ".pdf" is added to a name without extension
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const std::filesystem::path written = p.folder() / "with car.pdf";
    ASSERT_EQ(pageCount(written), 4);
    EXPECT_THAT(pageText(written, 3), HasSubstr("Valving Sheet, Curve 1"));
    const std::string ratios = pageText(written, 4);
    EXPECT_THAT(ratios, HasSubstr("Damping Ratio, corner LF"));
    EXPECT_THAT(ratios, HasSubstr("bump solid, rebound dash-dot"));
    for (int n = 1; n <= 4; ++n) {
        const std::string text = pageText(written, n);
        EXPECT_THAT(text, HasSubstr("Comparison saturday.json")) << "page " << n;
        EXPECT_THAT(text, Not(HasSubstr("unsaved comparison"))) << "page " << n;
    }
    EXPECT_TRUE(pdfImageSizes(pdfPath(written)).empty());
    car.close();
}

// Nothing to report, or a question cancelled: no file, no further question.
TEST(Report, WithoutCurvesItSaysSoAndCancelWritesNothing) {
    const FreshSettings settings;
    Program p;
    p.processor.windowCommand("report");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_THAT(p.ui.errors[0], HasSubstr("plot a curve first"));
    EXPECT_TRUE(p.ui.itemQuestions.empty());

    p.press("view");
    p.ui.errors.clear();
    p.ui.itemAnswers.push_back(std::nullopt);
    p.processor.windowCommand("report");
    EXPECT_TRUE(p.ui.dialogs.empty());

    answerCancel(p);
    p.processor.windowCommand("report");
    EXPECT_EQ(p.ui.dialogs.size(), 1u);
    EXPECT_TRUE(p.ui.errors.empty());
    EXPECT_FALSE(std::filesystem::exists(p.folder() / "debrief.pdf"));
}

// The paper follows the system's locale: Letter where inches are used, A4 elsewhere.
TEST(Report, PaperIsLetterWhereTheLocaleMeasuresInInches) {
    for (const auto& [locale, paper] :
         {std::pair{"en_US", QPageSize::Letter}, std::pair{"en_GB", QPageSize::A4},
          std::pair{"de_DE", QPageSize::A4}, std::pair{"es_US", QPageSize::Letter}}) {
        EXPECT_EQ(platform::reportPageSize(QLocale(locale)).id(), paper) << locale;
    }
}

}  // namespace
}  // namespace kav::test
