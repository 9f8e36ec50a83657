// The car in the windows: the window "Car" (Open, Save, typed values, the unit buttons), the
// car's target lines on window 2, the window "Damping Ratio" and the force table's ratios.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <sstream>

#include "actions/curve_commands.h"
#include "core/analysis/comparison_velocities.h"
#include "core/analysis/damping_ratio.h"
#include "core/display/curve_colours.h"
#include "core/file_bytes.h"
#include "core/formats/car_file.h"
#include "core/numeric.h"
#include "core/synthesis/curve_record.h"
#include "program.h"
#include "test_files.h"
#include "windows/car_window.h"
#include "windows/damping_ratio_window.h"
#include "windows/force_table_window.h"

namespace kav::test {
namespace {

using ::testing::HasSubstr;

// LF: 300 kg on 30 N/mm without a tyre rate, so c_crit = 2 sqrt(30000 * 300) = 6000 N*s/m and
// the natural frequency sqrt(30000 / 300) / (2 pi) = 1.59155 Hz. RF with a 250 N/mm tyre:
// ride rate 30 * 250 / 280 = 26.7857 N/mm. "note" is a key of the engineer's own.
constexpr const char* carText = R"({
  "units": "si",
  "note": "club car, 2026",
  "corners": {
    "LF": {"sprung_mass": 300, "wheel_rate": 30},
    "RF": {"sprung_mass": 250, "wheel_rate": 30, "tyre_rate": 250},
    "LR": {"sprung_mass": 220, "wheel_rate": 25},
    "RR": {"sprung_mass": 220, "wheel_rate": 25}
  },
  "targets": {"knee": 0.05, "bump": {"low": 0.7, "high": 0.35},
              "rebound": {"low": 0.9, "high": 0.5}}
}
)";

// A window opened for a test, closed (and so deleted) with this object.
struct OpenWindow {
    OpenWindow(Program& p, const char* command, const char* title)
        : window(&p.open(command, title)) {}
    ~OpenWindow() {
        if (window) {
            window->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    OpenWindow(const OpenWindow&) = delete;
    OpenWindow& operator=(const OpenWindow&) = delete;

    QLineEdit& field(const QString& name) const {
        auto* f = window->findChild<QLineEdit*>(name);
        EXPECT_NE(f, nullptr) << name.toStdString();
        return *f;
    }
    QString text(const QString& name) const { return field(name).text(); }
    void press(const char* button) const { window->findChild<QPushButton*>(button)->click(); }
    // Types `text` over the field's text and leaves it with Return, as a person does.
    void type(const QString& name, const QString& text) const {
        QLineEdit& f = field(name);
        f.selectAll();
        QTest::keyClicks(&f, text);
        QTest::keyClick(&f, Qt::Key_Return);
    }

    QPointer<platform::Figure> window;
};

// The program in metric units with the window "Car" showing the car of `text`.
struct CarOpen {
    explicit CarOpen(std::string_view text = carText) {
        selectUnits(p, true);
        p.press("si");
        answerWith(p, writeFile(p.folder() / "cars" / "club.json", text));
        car.press("open");
    }
    Program p;
    OpenWindow car{p, "car", carTitle};
};

TEST(CarWindow, OpenShowsTheCornersTargetsAndWhatFollowsInMetricThenImperial) {
    CarOpen o;
    ASSERT_TRUE(o.p.ui.errors.empty()) << o.p.ui.errors.front();
    struct Shown {
        const char* field;
        const char* si;
        const char* us;
    };
    // US: lb as the weight on the scales (300 kg weigh 660.567 program pounds), lb/in, in/s,
    // lb*s/in (6000 N*s/m = 34.2184 lb*s/in).
    const Shown rows[] = {{"LF.sprung_mass", "300", "660.567"},
                          {"LF.wheel_rate", "30", "171.092"},
                          {"LF.tyre_rate", "", ""},
                          {"LF.ride_rate", "30", "171.092"},
                          {"LF.critical_damping", "6000", "34.2184"},
                          {"LF.natural_frequency", "1.59155", "1.59155"},
                          {"RF.tyre_rate", "250", "1425.77"},
                          {"RF.ride_rate", "26.7857", "152.761"},
                          {"RF.critical_damping", "5175.49", "29.5162"},
                          {"RF.natural_frequency", "1.64741", "1.64741"},
                          {"knee", "0.05", "1.9685"},
                          {"bump.low", "0.7", "0.7"},
                          {"rebound.high", "0.5", "0.5"}};
    for (const Shown& r : rows) {
        EXPECT_EQ(o.car.text(r.field), r.si) << r.field;
    }
    click(o.p, "USUnits");
    for (const Shown& r : rows) {
        EXPECT_EQ(o.car.text(r.field), r.us) << r.field;
    }
    EXPECT_TRUE(o.car.field("LF.ride_rate").isReadOnly());
    // The car itself stays in the units of its file.
    EXPECT_EQ(o.p.state.car->car.units, UnitSystem::SI);
    EXPECT_EQ(o.p.state.car->car.corner(Corner::LF).sprungMass, 300.0);
}

TEST(CarWindow, SaveWritesTheCarBackWithTheFilesOwnKeys) {
    CarOpen o;
    click(o.p, "USUnits");  // shown in US, still written in the file's SI
    o.car.type("LF.sprung_mass", "700");
    const std::filesystem::path saved = o.p.folder() / "cars" / "saved.json";
    answerWith(o.p, saved);
    o.car.press("save");
    ASSERT_TRUE(o.p.ui.errors.empty()) << o.p.ui.errors.front();
    const CarFile back = readCarFile(saved);
    EXPECT_EQ(back.car, o.p.state.car->car);
    EXPECT_EQ(back.car.units, UnitSystem::SI);
    EXPECT_NEAR(back.car.corner(Corner::LF).sprungMass, 700 * massFactor(UnitSystem::US), 1e-9);
    EXPECT_EQ(back.car.corner(Corner::RF).sprungMass, 250.0);
    EXPECT_THAT(back.text, HasSubstr("\"note\": \"club car, 2026\""));
    EXPECT_THAT(o.car.window->findChild<QLabel*>("file")->text().toStdString(),
                HasSubstr("saved.json"));
}

TEST(CarWindow, ATypedValueChangesTheCarAndWhatFollowsFromIt) {
    CarOpen o;
    o.car.type("LF.sprung_mass", "350");
    EXPECT_TRUE(o.p.ui.errors.empty());
    EXPECT_EQ(o.p.state.car->car.corner(Corner::LF).sprungMass, 350.0);
    EXPECT_EQ(o.car.text("LF.critical_damping"), "6480.74");  // 2 sqrt(30000 * 350)
    // Other numbers stay exactly as read.
    EXPECT_EQ(o.p.state.car->car.corner(Corner::RF).tyreRate, 250.0);
}

// A wrong value is one message naming the field or the key, and the car stays as it was.
TEST(CarWindow, AWrongValueIsReportedOnceAndChangesNothing) {
    struct Case {
        const char* field;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"LF.sprung_mass", "heavy", "LF sprung mass: \"heavy\" is not a number"},
        {"RR.wheel_rate", "-25", "corners.RR.wheel_rate must be above 0, not -25"},
        {"bump.high", "7", "targets.bump.high must be a damping ratio from 0 to 5, not 7"},
        {"knee", "0", "targets.knee must be above 0, not 0"}};
    for (const Case& c : cases) {
        CarOpen o;
        const Car before = o.p.state.car->car;
        const QString shown = o.car.text(c.field);
        o.car.type(c.field, c.typed);
        ASSERT_EQ(o.p.ui.errors.size(), 1u) << c.field;
        EXPECT_THAT(o.p.ui.errors[0], HasSubstr(c.message));
        EXPECT_EQ(o.p.state.car->car, before) << c.field;
        EXPECT_EQ(o.car.text(c.field), shown) << c.field;
    }
}

TEST(CarWindow, ABadCarFileIsReportedOnceAndLoadsNothing) {
    std::string bad = carText;
    bad.replace(bad.find("\"sprung_mass\": 300"), 18, "\"sprung_mass\": -300");
    CarOpen o(bad);
    ASSERT_EQ(o.p.ui.errors.size(), 1u);
    EXPECT_THAT(o.p.ui.errors[0], HasSubstr("corners.LF.sprung_mass must be above 0, not -300"));
    EXPECT_THAT(o.p.ui.errors[0], HasSubstr("club.json"));
    EXPECT_FALSE(o.p.state.car.has_value());
    EXPECT_FALSE(o.car.field("LF.sprung_mass").isEnabled());
}

// The lines whose name starts with `name` (a target's two lines add their branch to it).
std::vector<platform::Axes::Line> linesNamed(const platform::Axes& axes, const QString& name) {
    std::vector<platform::Axes::Line> out;
    for (const platform::Axes::Line& line : axes.lines()) {
        if (line.name.startsWith(name)) {
            out.push_back(line);
        }
    }
    return out;
}

bool legendShows(const platform::Axes& legend, const QString& text) {
    for (const platform::Axes::Text& t : legend.texts()) {
        if (t.text == text) {
            return true;
        }
    }
    return false;
}

// Window 2's target lines: from rest through the knee to vmax, bump up and rebound down, at
// c_crit (0.7 then 0.35) and c_crit (0.9 then 0.5); LF's c_crit is 6000 N*s/m, so at the knee,
// 0.05 m/s, 210 N in bump and 270 N in rebound.
void expectTargetLines(const Program& p, double perMs, double nPerUnit) {
    const auto lines = linesNamed(*p.state.plothandle, "Car target LF");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].name, "Car target LF Compression");
    EXPECT_EQ(lines[1].name, "Car target LF Rebound");
    const double vmax = *parseNumber(p.controls.text("xmax"));  // as the unit switch left it
    const double kneeV = 0.05 * perMs;
    const double top = vmax / perMs;
    const double bump[] = {0.0, 210.0, 6000 * (0.7 * 0.05 + 0.35 * (top - 0.05))};
    const double rebound[] = {0.0, -270.0, -6000 * (0.9 * 0.05 + 0.5 * (top - 0.05))};
    const double velocities[] = {0.0, kneeV, vmax};
    for (std::size_t b = 0; b < 2; ++b) {
        const platform::Axes::Line& line = lines[b];
        EXPECT_EQ(line.style, platform::LineStyle::Dashed);
        ASSERT_EQ(line.x.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(line.x[i], velocities[i], 1e-9 * vmax);
            EXPECT_NEAR(line.y[i], (b == 0 ? bump : rebound)[i] / nPerUnit, 1e-6);
        }
    }
}

// A vmax typed near the largest number takes the target's force there beyond any: that end is
// left out, and what is drawn are numbers (the knee's point stays).
TEST(CarTarget, AVmaxNearTheLargestNumberDrawsOnlyTheTargetsFinitePoints) {
    CarOpen o;
    Program& p = o.p;
    p.press("view");
    p.processor.windowCommand("cartarget");
    p.controls.setText("xmax", "1e308");
    p.press("rescale");
    const auto lines = linesNamed(*p.state.plothandle, "Car target LF");
    ASSERT_EQ(lines.size(), 2u);
    for (const platform::Axes::Line& line : lines) {
        ASSERT_EQ(line.y.size(), 2u) << line.name.toStdString();
        EXPECT_TRUE(
            std::all_of(line.y.begin(), line.y.end(), [](double f) { return std::isfinite(f); }));
    }
}

TEST(CarTarget, WindowTwoDrawsTheCornersTargetAsReferenceLinesThatFollowTheUnits) {
    CarOpen o;
    Program& p = o.p;
    p.press("view");
    p.processor.windowCommand("cartarget");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    expectTargetLines(p, 1.0, 1.0);
    EXPECT_TRUE(legendShows(*p.state.IDhandle, "Car target LF"));
    // Not a curve: one curve stored, counted and drawn as two lines.
    EXPECT_EQ(p.state.counter, 2);
    const auto lines = p.state.plothandle->lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const platform::Axes::Line& l) {
                                return l.name.startsWith("Curve 1 Compression:") ||
                                       l.name.startsWith("Curve 1 Rebound:");
                            }),
              2);
    p.press("view");
    EXPECT_EQ(p.state.counter, 3);
    expectTargetLines(p, 1.0, 1.0);

    click(p, "USUnits");
    expectTargetLines(p, UnitFactors::us().velocity, UnitFactors::us().force);

    // Clear with "all" leaves no curve but the target.
    p.controls.setValue("clearall", 1);
    p.press("clear");
    EXPECT_EQ(p.state.counter, 1);
    expectTargetLines(p, UnitFactors::us().velocity, UnitFactors::us().force);

    p.processor.windowCommand("cartarget");
    EXPECT_TRUE(linesNamed(*p.state.plothandle, "Car target LF").empty());
    EXPECT_FALSE(legendShows(*p.state.IDhandle, "Car target LF"));
}

// Refused for a limit that is no number, the switch changes nothing: the next Rescale draws no
// target lines.
TEST(CarTarget, ARefusedSwitchLeavesTheTargetLinesOff) {
    CarOpen o;
    Program& p = o.p;
    p.press("view");
    const std::string vmax = p.controls.text("xmax");
    p.controls.setText("xmax", "abc");
    p.processor.windowCommand("cartarget");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_THAT(p.ui.errors[0], HasSubstr("vmax"));
    EXPECT_FALSE(p.state.showCarTarget);
    p.controls.setText("xmax", vmax);
    p.press("rescale");
    EXPECT_TRUE(linesNamed(*p.state.plothandle, "Car target LF").empty());
}

TEST(CarTarget, WithoutACarItIsRefusedInOneMessage) {
    Program p;
    p.processor.windowCommand("cartarget");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_THAT(p.ui.errors[0], HasSubstr("No car is open"));
    EXPECT_FALSE(p.state.showCarTarget);
    p.ui.errors.clear();
    p.processor.windowCommand("dampingratio");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_EQ(p.figures.named(dampingRatioTitle), nullptr);
}

// The ratio lines of the stored curves: bump solid, rebound dash-dot, in the curve's colour.
std::vector<platform::Axes::Line> curveLines(const platform::Axes& axes) {
    std::vector<platform::Axes::Line> out;
    for (const platform::Axes::Line& line : axes.lines()) {
        if (!line.name.startsWith("Car target")) {
            out.push_back(line);
        }
    }
    return out;
}

// Each point of a drawn ratio line is |F| / (c_crit v) of the wheel curve's sample in SI.
void expectRatiosOf(const platform::Axes::Line& line, const Vector& v, const Vector& f,
                    double cCrit) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] > 0.0) {
            ASSERT_LT(k, line.x.size());
            EXPECT_DOUBLE_EQ(line.x[k], v[i]);
            EXPECT_NEAR(line.y[k], std::abs(f[i]) / (cCrit * v[i]), 1e-12);
            ++k;
        }
    }
    EXPECT_EQ(k, line.x.size());
}

// The stored curves whose ratio lines the window draws, by number, in drawing order; each
// once, whether its bump line, its rebound line or both are drawn.
std::vector<int> curvesDrawn(const platform::Axes& axes) {
    std::vector<int> curves;
    for (const platform::Axes::Line& line : curveLines(axes)) {
        const int number = line.name.section(' ', 1, 1).toInt();
        if (curves.empty() || curves.back() != number) {
            curves.push_back(number);
        }
    }
    return curves;
}

// The names of the stored curves' lines on window 2, in drawing order.
std::vector<QString> curveLineNames(const platform::Axes& plot) {
    std::vector<QString> names;
    for (const platform::Axes::Line& line : plot.lines()) {
        if (line.name.startsWith("Curve ")) {
            names.push_back(line.name);
        }
    }
    return names;
}

// The legend's texts as given, from the top, and the colours of its square markers.
std::vector<std::string> legendTexts(const platform::Axes& legend) {
    std::vector<platform::Axes::Text> texts = legend.texts();
    std::stable_sort(texts.begin(), texts.end(),
                     [](const auto& a, const auto& b) { return a.y > b.y; });
    std::vector<std::string> out;
    for (const platform::Axes::Text& t : texts) {
        out.push_back(t.text.toStdString());
    }
    return out;
}

std::vector<QColor> markerColours(const platform::Axes& legend) {
    std::vector<QColor> out;
    for (const platform::Axes::Line& line : legend.lines()) {
        if (line.marker) {
            out.push_back(line.color);
        }
    }
    return out;
}

TEST(DampingRatioWindow, DrawsEveryStoredCurvesRatiosAndTheTargetAndFollowsClear) {
    CarOpen o;
    Program& p = o.p;
    p.press("view");
    p.controls.setPosition("LSC", 3);
    p.press("view");
    OpenWindow ratio(p, "dampingratio", dampingRatioTitle);
    const platform::Axes& axes = dampingRatioAxesOf(*ratio.window);
    auto lines = curveLines(axes);
    ASSERT_EQ(lines.size(), 4u);
    for (int curve = 1; curve <= 2; ++curve) {
        const WheelCurve w = wheelCurve(p.state.curve(curve), UnitFactors::si());
        const auto& bump = lines[std::size_t(2 * (curve - 1))];
        const auto& rebound = lines[std::size_t(2 * (curve - 1) + 1)];
        EXPECT_EQ(bump.style, platform::LineStyle::Solid);
        EXPECT_EQ(rebound.style, platform::LineStyle::DashDot);
        EXPECT_TRUE(bump.name.startsWith(QString("Curve %1 Compression: ").arg(curve)))
            << bump.name.toStdString();
        EXPECT_TRUE(rebound.name.startsWith(QString("Curve %1 Rebound: ").arg(curve)))
            << rebound.name.toStdString();
        expectRatiosOf(bump, w.compression_velocity, w.compression_force, 6000.0);
        expectRatiosOf(rebound, w.rebound_velocity, w.rebound_force, 6000.0);
    }
    const auto targets = linesNamed(axes, "Car target LF");
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[1].name, "Car target LF Rebound");
    EXPECT_EQ(targets[0].style, platform::LineStyle::Dashed);
    EXPECT_DOUBLE_EQ(targets[0].y.front(), 0.7);  // up to the knee
    EXPECT_DOUBLE_EQ(targets[1].y.front(), 0.9);

    p.controls.setValue("clearall", 0);
    p.press("clear");  // keeps curve 1
    lines = curveLines(axes);
    ASSERT_EQ(lines.size(), 2u);
    const WheelCurve first = wheelCurve(p.state.curve(1), UnitFactors::si());
    expectRatiosOf(lines[0], first.compression_velocity, first.compression_force, 6000.0);
}

TEST(DampingRatioWindow, FollowsTheUnitsAndTheCornerChosenInTheCarWindow) {
    CarOpen o;
    Program& p = o.p;
    p.press("view");
    OpenWindow ratio(p, "dampingratio", dampingRatioTitle);
    const platform::Axes& axes = dampingRatioAxesOf(*ratio.window);
    click(p, "USUnits");
    EXPECT_EQ(axes.xLabel(), "Velocity (inches/s)");
    const WheelCurve si = wheelCurve(p.state.curve(1), UnitFactors::si());
    const auto lines = curveLines(axes);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].x.back(),
                     si.compression_velocity.back() * UnitFactors::us().velocity);

    auto* corner = o.car.window->findChild<QComboBox*>("corner");
    corner->setCurrentIndex(corner->findText("RF"));
    emit corner->activated(corner->currentIndex());
    EXPECT_EQ(p.state.carCorner, Corner::RF);
    EXPECT_EQ(linesNamed(axes, "Car target RF").size(), 2u);
    // The legend names the corner now shown, below the curve's entry.
    const std::vector<std::string> entries{p.state.curve(1).curveID1, p.state.curve(1).curveID2,
                                           "Car target RF"};
    EXPECT_EQ(legendTexts(dampingRatioLegendOf(*ratio.window)), entries);
    const double cCritRf = 2 * std::sqrt(30000.0 * 250 / 280 * 250);
    const std::size_t last = si.compression_velocity.size() - 1;
    EXPECT_NEAR(curveLines(axes)[0].y.back(),
                std::abs(si.compression_force[last]) / (cCritRf * si.compression_velocity[last]),
                1e-12);
}

// Limits that are no numbers: an action reports them once, the window following it does not
// report them again and keeps what it showed; the next good action redraws it.
TEST(DampingRatioWindow, LimitsThatAreNoNumbersAreReportedOnceAndTheWindowKeepsItsLines) {
    CarOpen o;
    Program& p = o.p;
    p.press("view");
    OpenWindow ratio(p, "dampingratio", dampingRatioTitle);
    const platform::Axes& axes = dampingRatioAxesOf(*ratio.window);
    const std::string vmax = p.controls.text("xmax");
    p.controls.setText("xmax", "abc");
    p.press("view");
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_THAT(p.ui.errors[0], HasSubstr("vmax"));
    EXPECT_EQ(curveLines(axes).size(), 2u);
    p.controls.setText("xmax", vmax);
    p.press("view");
    EXPECT_EQ(p.ui.errors.size(), 1u);
    EXPECT_EQ(curveLines(axes).size(), 4u);
}

// Window 2's legend commands reach the window "Damping Ratio" as they reach window 2: a hidden
// or removed curve has neither ratio lines nor a legend entry there, a renamed one keeps its
// lines (named by its label, as window 2 names them) and shows its given name in the legend,
// and each change redraws the window at once.
TEST(DampingRatioWindow, FollowsTheCurvesMarksFromWindowTwosLegend) {
    CarOpen o;
    Program& p = o.p;
    for (const int lsc : {31, 11, 21}) {
        p.controls.setPosition("LSC", lsc);
        p.press("view");
    }
    OpenWindow ratio(p, "dampingratio", dampingRatioTitle);
    const platform::Axes& axes = dampingRatioAxesOf(*ratio.window);
    const platform::Axes& legend = dampingRatioLegendOf(*ratio.window);
    const auto label = [&p](int curve) { return p.state.curve(curve).curveID1; };
    const auto second = [&p](int curve) { return p.state.curve(curve).curveID2; };
    const auto colour = [](int curve) {
        const CurveColour& c = linjetyp[std::size_t(curve - 1)];
        return QColor::fromRgbF(float(c.r), float(c.g), float(c.b));
    };

    struct Step {
        const char* command;  // a curve command of window 2's legend, or nullptr for none
        int curve;
        std::optional<std::string> name;  // what Rename... is answered
        std::vector<int> drawn;
        std::vector<std::string> entries;  // the first lines of the curves' legend entries
    };
    const std::vector<Step> steps = {
        {nullptr, 0, std::nullopt, {1, 2, 3}, {label(1), label(2), label(3)}},
        {curveCommandNames::showHide, 2, std::nullopt, {1, 3}, {label(1), label(3)}},
        {curveCommandNames::rename, 3, "Soft rebound", {1, 3}, {label(1), "Soft rebound"}},
        {curveCommandNames::remove, 1, std::nullopt, {3}, {"Soft rebound"}},
        {curveCommandNames::showHide, 2, std::nullopt, {2, 3}, {label(2), "Soft rebound"}},
        {curveCommandNames::rename, 3, "", {2, 3}, {label(2), label(3)}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command ? std::string(step.command) + " " + std::to_string(step.curve)
                                  : std::string("opened"));
        if (step.command != nullptr) {
            if (step.name) {
                p.ui.textAnswers.push_back(*step.name);
            }
            p.processor.curveCommand(step.command, step.curve);
        }
        ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
        EXPECT_EQ(curvesDrawn(axes), step.drawn);
        std::vector<std::string> expected;
        std::vector<QColor> colours;
        for (std::size_t i = 0; i < step.drawn.size(); ++i) {
            expected.push_back(step.entries[i]);
            expected.push_back(second(step.drawn[i]));
            colours.push_back(colour(step.drawn[i]));
        }
        expected.push_back("Car target LF");
        EXPECT_EQ(legendTexts(legend), expected);
        EXPECT_EQ(markerColours(legend), colours);
        // The lines are those window 2 draws, under the names it gives them, whatever name
        // the legend shows.
        std::vector<QString> ratioNames;
        for (const platform::Axes::Line& line : curveLines(axes)) {
            ratioNames.push_back(line.name);
        }
        EXPECT_EQ(ratioNames, curveLineNames(*p.state.plothandle));
    }
    // The ratios of a curve shown again are its own.
    const WheelCurve w = wheelCurve(p.state.curve(2), UnitFactors::si());
    expectRatiosOf(curveLines(axes)[0], w.compression_velocity, w.compression_force, 6000.0);
}

// The legend's texts are laid out once for their font and text and drawn from that layout
// again: what the panel shows is always its entries as they are now. A curve renamed and
// renamed back, or hidden and shown again, looks as it did; while renamed it does not.
TEST(DampingRatioWindow, ALegendEntryChangedAndChangedBackLooksAsBefore) {
    CarOpen o;
    Program& p = o.p;
    for (const int lsc : {31, 11}) {
        p.controls.setPosition("LSC", lsc);
        p.press("view");
    }
    OpenWindow ratio(p, "dampingratio", dampingRatioTitle);
    const platform::Axes& legend = dampingRatioLegendOf(*ratio.window);
    // The panel as on the screen once the window has placed it and the event loop drawn it.
    const auto shown = [&legend] {
        QApplication::processEvents();
        QApplication::processEvents();
        return legend.toImage();
    };
    const QImage first = shown();
    const auto rename = [&p](int curve, const std::string& name) {
        p.ui.textAnswers.push_back(name);
        p.processor.curveCommand(curveCommandNames::rename, curve);
    };

    rename(2, "Soft rebound");
    const QImage renamed = shown();
    EXPECT_NE(renamed, first);
    rename(2, "Firm rebound");
    EXPECT_NE(shown(), renamed);
    EXPECT_NE(shown(), first);
    rename(2, "Soft rebound");
    EXPECT_EQ(shown(), renamed);
    rename(2, "");
    EXPECT_EQ(shown(), first);

    p.processor.curveCommand(curveCommandNames::showHide, 1);
    EXPECT_NE(shown(), first);
    p.processor.curveCommand(curveCommandNames::showHide, 1);
    EXPECT_EQ(shown(), first);
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
}

// A curve stored anew under a number that held another one is drawn with its own ratios, not
// those of the curve it replaced.
TEST(DampingRatioWindow, ACurveStoredAgainUnderItsNumberShowsItsOwnRatios) {
    CarOpen o;
    Program& p = o.p;
    p.controls.setPosition("LSC", 31);
    p.press("view");
    OpenWindow ratio(p, "dampingratio", dampingRatioTitle);
    const platform::Axes& axes = dampingRatioAxesOf(*ratio.window);
    const Vector before = curveLines(axes).at(0).y;

    p.controls.setValue("clearall", 1);
    p.press("clear");
    p.controls.setPosition("LSC", 5);
    p.press("view");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const auto lines = curveLines(axes);
    ASSERT_EQ(lines.size(), 2u);
    const WheelCurve w = wheelCurve(p.state.curve(1), UnitFactors::si());
    expectRatiosOf(lines[0], w.compression_velocity, w.compression_force, 6000.0);
    expectRatiosOf(lines[1], w.rebound_velocity, w.rebound_force, 6000.0);
    EXPECT_NE(lines[0].y, before);
}

TEST(ForceTableRatios, WithACarTheTableShowsTheRatiosAtItsVelocities) {
    CarOpen o;
    Program& p = o.p;
    p.press("view");
    OpenWindow table(p, "forcetable", forceTableTitle);
    auto* box = table.window->findChild<QCheckBox*>("ratios");
    ASSERT_TRUE(box->isEnabled());
    const ForceTableView& view = forceTableViewOf(*table.window);
    // SI: the first comparison velocity and its force, at the wheel.
    const double force = *view.table().curves[0].compression[0];
    box->setChecked(true);
    auto* grid = table.window->findChild<QTableWidget*>("forceTable");
    EXPECT_THAT(grid->horizontalHeaderItem(2)->text().toStdString(), HasSubstr("ratio LF"));
    const double v = comparisonVelocities(UnitSystem::SI)[0];
    EXPECT_EQ(grid->item(0, 2)->text(), QString::number(std::abs(force) / (6000 * v), 'f', 2));
    box->setChecked(false);
    EXPECT_EQ(grid->item(0, 2)->text(), QString::number(force, 'f', 1));
}

}  // namespace
}  // namespace kav::test
