// The set-up finder with a car open in the window Car: the corners' targets as the finder's
// target, ranked as the same forces typed, and "Design all four corners" listing the best
// set-up of each corner as the single searches find it, Use putting one into the popups.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "core/analysis/car.h"
#include "core/numeric.h"
#include "program.h"
#include "test_files.h"
#include "windows/car_window.h"
#include "windows/corner_design_list.h"
#include "windows/setup_finder_window.h"

namespace kav::test {
namespace {

// A stiff front and a softer rear with a tyre rate, RR with targets of its own; the sample
// dampers' forces (about 270 to 1300 N from 0.025 to 0.25 m/s) lie around the targets.
constexpr const char* carText = R"({
  "units": "si",
  "corners": {
    "LF": {"sprung_mass": 350, "wheel_rate": 160},
    "RF": {"sprung_mass": 350, "wheel_rate": 160},
    "LR": {"sprung_mass": 300, "wheel_rate": 120, "tyre_rate": 300},
    "RR": {"sprung_mass": 300, "wheel_rate": 120, "tyre_rate": 300,
           "targets": {"knee": 0.04, "bump": {"low": 0.6, "high": 0.3},
                       "rebound": {"low": 0.8, "high": 0.45}}}
  },
  "targets": {"knee": 0.05, "bump": {"low": 0.7, "high": 0.35},
              "rebound": {"low": 0.9, "high": 0.5}}
}
)";

bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// The program in metric units, velocities from 0 to 0.25 m/s (which every sample curve
// reaches), with the car open and the finder window.
struct CarInFinder {
    explicit CarInFinder(bool openCar = true) {
        selectUnits(p, true);
        p.press("si");
        p.controls.setText("xmin", "0");
        p.controls.setText("xmax", "0.25");
        if (openCar) {
            answerWith(p, writeFile(p.folder() / "cars" / "club.json", carText));
            p.open("car", carTitle).findChild<QPushButton*>("open")->click();
        }
        window = &p.open("setupfinder", setupFinderTitle);
    }
    SetupFinderPanel& panel() const { return *finderPanel(*window); }
    CornerDesignList& corners() const { return *window->findChild<CornerDesignList*>(); }
    template <class T>
    T* child(const char* name) const {
        return window->findChild<T*>(name);
    }
    void press(const char* button) const { child<QPushButton>(button)->click(); }

    // Searches for the target "Car: <corner>" and waits for the end.
    void searchFor(const char* corner) const {
        auto* target = child<QComboBox>("target");
        target->setCurrentIndex(target->findText(QString("Car: ") + corner));
        press("search");
        EXPECT_TRUE(waitFor([this] { return !panel().searching(); }));
    }

    Program p;
    platform::Figure* window = nullptr;
};

QStringList rowTexts(const QTableWidget& t, int row, int first, int count) {
    QStringList texts;
    for (int c = first; c < first + count; ++c) {
        const QTableWidgetItem* item = t.item(row, c);
        texts << (item != nullptr ? item->text() : QString());
    }
    return texts;
}

TEST(SetupFinderCar, TheCarsCornersAreOfferedOnlyWhileACarIsOpen) {
    CarInFinder f(false);
    auto* target = f.child<QComboBox>("target");
    EXPECT_EQ(target->count(), 4);
    EXPECT_FALSE(f.child<QPushButton>("designcorners")->isEnabled());

    answerWith(f.p, writeFile(f.p.folder() / "cars" / "club.json", carText));
    f.p.open("car", carTitle).findChild<QPushButton*>("open")->click();
    ASSERT_TRUE(f.p.ui.errors.empty()) << f.p.ui.errors.front();
    QStringList items;
    for (int i = 0; i < target->count(); ++i) {
        items << target->itemText(i);
    }
    EXPECT_EQ(items, (QStringList{"Imported curve", "Dynamometer run", "Stored curve",
                                  "Typed forces", "Car: LF", "Car: RF", "Car: LR", "Car: RR"}));
    EXPECT_TRUE(f.child<QPushButton>("designcorners")->isEnabled());

    // A vmin below rest is refused with a message, in the window, before anything runs.
    f.p.controls.setText("xmin", "-0.1");
    target->setCurrentIndex(target->findText("Car: RR"));
    f.press("search");
    EXPECT_FALSE(f.panel().searching());
    EXPECT_EQ(f.panel().message().toStdString(),
              "The car's targets are read from vmin to vmax, and vmin is -0.1 m/s: set vmin to "
              "0 or more.");
}

// The target "Car: LR" is its corner's target forces at the 50 velocities vmin + (vmax - vmin)
// i / 50: the same forces, worked out here from the car's numbers and typed with 17 digits,
// rank the same combinations in the same order with the same scores.
TEST(SetupFinderCar, ACarTargetRanksAsTheSameForcesTyped) {
    CarInFinder f;
    f.searchFor("LR");
    ASSERT_TRUE(f.panel().shownResult().has_value()) << f.panel().message().toStdString();
    const FinderResult fromCar = *f.panel().shownResult();
    EXPECT_EQ(fromCar.compression.targetPoints, 50u);
    EXPECT_EQ(fromCar.rebound.targetPoints, 50u);

    // LR: ride rate 120 * 300 / 420 N/mm, c_crit = 2 sqrt(K m); knee 0.05 m/s, bump 0.7 then
    // 0.35, rebound 0.9 then 0.5.
    const double cCrit = 2.0 * std::sqrt(120e3 * 300e3 / 420e3 * 300.0);
    const double knee = 0.05;
    const auto force = [&](double v, double low, double high) {
        return cCrit * (v <= knee ? low * v : low * knee + high * (v - knee));
    };
    const double vmin = *parseNumber(f.p.controls.text("xmin"));
    const double vmax = *parseNumber(f.p.controls.text("xmax"));
    std::vector<TypedTargetRow> rows;
    for (int i = 1; i <= 50; ++i) {
        const double v = vmin + (vmax - vmin) * i / 50.0;
        char velocity[32], bump[32], rebound[32];
        std::snprintf(velocity, sizeof velocity, "%.17g", v);
        std::snprintf(bump, sizeof bump, "%.17g", force(v, 0.7, 0.35));
        std::snprintf(rebound, sizeof rebound, "%.17g", -force(v, 0.9, 0.5));
        rows.push_back({velocity, bump, rebound});
    }
    f.panel().setTypedRows(rows);
    f.child<QComboBox>("target")->setCurrentIndex(int(FinderTargetKind::typed));
    f.press("search");
    ASSERT_TRUE(waitFor([&f] { return !f.panel().searching(); }));
    ASSERT_TRUE(f.panel().shownResult().has_value()) << f.panel().message().toStdString();
    const FinderResult& typed = *f.panel().shownResult();
    for (const auto& [car, byHand, branch] :
         {std::tuple{&fromCar.compression, &typed.compression, "compression"},
          std::tuple{&fromCar.rebound, &typed.rebound, "rebound"}}) {
        ASSERT_EQ(car->best.size(), 10u) << branch;
        ASSERT_EQ(byHand->best.size(), 10u) << branch;
        for (std::size_t i = 0; i < car->best.size(); ++i) {
            const FoundCombination& a = car->best[i];
            const FoundCombination& b = byHand->best[i];
            EXPECT_EQ((std::array{a.valve, a.spring, a.highSpeed, a.lowSpeed}),
                      (std::array{b.valve, b.spring, b.highSpeed, b.lowSpeed}))
                << branch << " rank " << i + 1;
            EXPECT_NEAR(a.rms, b.rms, 1e-9 * a.rms) << branch << " rank " << i + 1;
        }
    }
}

// Each corner's row lists what the complete-set-up list shows first after a search for that
// corner's target: the same items, the same scores.
TEST(SetupFinderCar, DesignAllFourCornersListsEachCornersBestAndUseSetsItsPopups) {
    CarInFinder f;
    f.press("designcorners");
    EXPECT_TRUE(f.corners().designing());
    ASSERT_TRUE(waitFor([&f] { return !f.corners().designing(); }));
    ASSERT_TRUE(f.corners().shownDesign().has_value()) << f.corners().message().toStdString();
    const auto* list = f.child<QTableWidget>("cornerresults");
    ASSERT_EQ(list->rowCount(), 4);
    const auto* complete = f.child<QTableWidget>("completeresults");
    const char* corners[] = {"LF", "RF", "LR", "RR"};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(corners[row]);
        f.searchFor(corners[row]);
        ASSERT_GT(complete->rowCount(), 0) << f.panel().message().toStdString();
        EXPECT_EQ(list->item(row, 0)->text(), corners[row]);
        EXPECT_EQ(rowTexts(*list, row, 1, 10), rowTexts(*complete, 0, 0, 10));
    }
    // RR has targets of its own: another set-up than LR's.
    EXPECT_NE(rowTexts(*list, 3, 1, 8), rowTexts(*list, 2, 1, 8));

    f.child<QTableWidget>("cornerresults")->selectRow(2);
    f.press("usecorner");
    const FoundCombination c = f.corners().shownDesign()->design.corners[2].best->compression;
    const FoundCombination r = f.corners().shownDesign()->design.corners[2].best->rebound;
    const std::map<std::string, int> expected = {
        {"CompressionValve", c.valve}, {"CompressionSpring", c.spring},
        {"HSC", c.highSpeed},          {"LSC", c.lowSpeed},
        {"ReboundValve", r.valve},     {"ReboundSpring", r.spring},
        {"HSR", r.highSpeed},          {"LSR", r.lowSpeed}};
    for (const auto& [tag, position] : expected) {
        EXPECT_EQ(f.p.controls.position(tag.c_str()), position) << tag;
    }
    EXPECT_EQ(f.corners().message(), "The set-up of LR is in the main window's popups.");
    EXPECT_EQ(list->item(2, 1)->text().toStdString(),
              f.p.controls.selectedItem("CompressionValve"));
}

TEST(SetupFinderCar, CancelStopsTheDesignAndListsNothing) {
    CarInFinder f;
    f.press("designcorners");
    ASSERT_TRUE(f.corners().designing());
    f.press("cancelcorners");
    ASSERT_TRUE(waitFor([&f] { return !f.corners().designing(); }));
    EXPECT_EQ(f.corners().message(), "The design was cancelled.");
    EXPECT_EQ(f.child<QTableWidget>("cornerresults")->rowCount(), 0);
    EXPECT_TRUE(f.child<QPushButton>("designcorners")->isEnabled());
    f.press("usecorner");
    EXPECT_EQ(f.corners().message(), "No corner is chosen: design first, then choose a corner.");
}

}  // namespace
}  // namespace kav::test
