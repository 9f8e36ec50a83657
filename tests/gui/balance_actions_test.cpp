// Balance: the first four curves as the LF, RF, LR and RR dampers, their forces and front
// shares drawn in the Left Hand Turn (3) and Right Hand Turn (4) windows.

#include <gtest/gtest.h>
#include <QImage>
#include <QPixmap>
#include <cmath>
#include <string>
#include <vector>

#include "program.h"
#include "test_files.h"

namespace kav::test {
namespace {

const QColor blue = QColor::fromRgbF(0, 0, 1);
const QColor red = QColor::fromRgbF(1, 0, 0);
const QColor black = QColor::fromRgbF(0, 0, 0);
const QColor green = QColor::fromRgbF(0, 1, 0);

// The axes of one turn window and what its legend says, front corners first.
struct TurnWindow {
    int number;
    const char* title;
    platform::AxesHandle SharedState::*force;
    platform::AxesHandle SharedState::*balance;
    platform::AxesHandle SharedState::*legend;
    std::vector<std::string> legendTexts;
};

const std::vector<TurnWindow> turns{
    {3,
     "Left Hand Turn",
     &SharedState::plothandle_lht,
     &SharedState::balance_lht,
     &SharedState::ID_lht,
     {"RF Compression", "RR Compression", "LF Rebound", "LR Rebound", "Compression Balance",
      "Rebound Balance"}},
    {4,
     "Right Hand Turn",
     &SharedState::plothandle_rht,
     &SharedState::balance_rht,
     &SharedState::ID_rht,
     {"LF Compression", "LR Compression", "RF Rebound", "RR Rebound", "Compression Balance",
      "Rebound Balance"}},
};

platform::Axes& force(Program& p, const TurnWindow& t) {
    return *(p.state.*t.force);
}
platform::Axes& balanceAxes(Program& p, const TurnWindow& t) {
    return *(p.state.*t.balance);
}
platform::Axes& legend(Program& p, const TurnWindow& t) {
    return *(p.state.*t.legend);
}

// The force of every curve made here: 100 + 10 per velocity unit, times a corner's factor;
// `zeroBelow` gives no force at velocities below it.
double baseForce(double v, double zeroBelow) {
    return v < zeroBelow ? 0 : 100 + 10 * v;
}

// A curve record whose wheel curve in `units` has samples every `step` from 0 to `top`: its
// raw fields are those numbers taken back to m/s and N (area ratios and motion ratio 1, no gas
// force), its stored wheel fields the numbers themselves, as Plot would store them in `units`.
CurveRecord curve(double compression, double rebound, double top, double step, double zeroBelow = 0,
                  UnitSystem units = UnitSystem::US) {
    const UnitFactors f = UnitFactors::of(units);
    CurveRecord r;
    for (int i = 0; i * step <= top + 1e-12; ++i) {
        const double v = i * step;
        r.compression_velocity.push_back(v);
        r.rebound_velocity.push_back(v);
        r.compression_force.push_back(compression * baseForce(v, zeroBelow));
        r.rebound_force.push_back(-rebound * baseForce(v, zeroBelow));
        r.cmpvelocity.push_back(v / f.velocity);
        r.rebvelocity.push_back(v / f.velocity);
        r.cmpforce.push_back(r.compression_force.back() * f.force);
        r.rebforce.push_back(r.rebound_force.back() * f.force);
    }
    return r;
}

CurveRecord siCurve(double compression, double rebound, double top, double step) {
    return curve(compression, rebound, top, step, 0, UnitSystem::SI);
}

void storeCurves(Program& p, std::vector<CurveRecord> records) {
    p.state.counter = int(records.size()) + 1;
    p.state.plotdata = std::move(records);
}

void selectSI(Program& p) {
    p.controls.setValue("SIUnits", 1);
    p.controls.setValue("USUnits", 0);
    p.controls.setText("xmax", "0.254");
    p.controls.setText("ymin", "-2227");
    p.controls.setText("ymax", "2227");
}

void pressBalance(Program& p) {
    p.press("balance");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
}

TEST(Balance, FourIdenticalCurvesAreFiftyPercentFrontWhereverTheyHaveForce) {
    Program p;
    for (int i = 0; i < 4; ++i)
        p.press("view");
    pressBalance(p);
    for (const TurnWindow& t : turns) {
        SCOPED_TRACE(t.title);
        const auto forces = force(p, t).lines();
        const auto shares = balanceAxes(p, t).lines();
        ASSERT_EQ(forces.size(), 4u);
        ASSERT_EQ(shares.size(), 2u);
        for (int k = 0; k < 2; ++k) {
            const auto& front = forces[std::size_t(2 * k)].y;  // compression, then rebound
            for (std::size_t i = 0; i < front.size(); ++i) {
                if (front[i] != 0) {
                    EXPECT_EQ(shares[std::size_t(k)].y[i], 50) << i;
                } else {
                    EXPECT_TRUE(std::isnan(shares[std::size_t(k)].y[i])) << i;
                }
            }
        }
        // A flat line, room around it.
        EXPECT_EQ(balanceAxes(p, t).yLimits(), platform::Range(45, 55));
        EXPECT_TRUE(force(p, t).zoomEnabled());
        EXPECT_TRUE(balanceAxes(p, t).zoomEnabled());
    }
    EXPECT_EQ(p.figures.current(), 1);
    EXPECT_EQ(p.window(1).cursor().shape(), Qt::ArrowCursor);
}

// Compression and rebound factors of the stored curves and the four front shares the turns
// must show: left-hand compression, left-hand rebound, right-hand compression, right-hand
// rebound.
struct ShareCase {
    const char* name;
    std::vector<double> compression;
    std::vector<double> rebound;
    double lhtCompression, lhtRebound, rhtCompression, rhtRebound;
};

TEST(Balance, FrontShareTakesEachTurnsCornersFromCurvesOneToFour) {
    const std::vector<ShareCase> cases{
        {"front three times rear", {3, 3, 1, 1}, {3, 3, 1, 1}, 75, 75, 75, 75},
        // LHT: RF 2 and RR 4 compressed, LF 5 and LR 7 extended; RHT: LF 1 and LR 3
        // compressed, RF 6 and RR 8 extended. Curve 5 is not a corner.
        {"one factor per corner",
         {1, 2, 3, 4, 100},
         {5, 6, 7, 8, 100},
         100 * 2 / 6.0,
         100 * 5 / 12.0,
         100 * 1 / 4.0,
         100 * 6 / 14.0},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        std::vector<CurveRecord> records;
        for (std::size_t i = 0; i < c.compression.size(); ++i) {
            records.push_back(curve(c.compression[i], c.rebound[i], 12, 0.05));
        }
        storeCurves(p, records);
        pressBalance(p);
        const double expected[2][2] = {{c.lhtCompression, c.lhtRebound},
                                       {c.rhtCompression, c.rhtRebound}};
        const double cornerFactors[2][4] = {
            {c.compression[1], c.compression[3], -c.rebound[0], -c.rebound[2]},
            {c.compression[0], c.compression[2], -c.rebound[1], -c.rebound[3]}};
        for (std::size_t w = 0; w < 2; ++w) {
            SCOPED_TRACE(turns[w].title);
            const auto shares = balanceAxes(p, turns[w]).lines();
            ASSERT_EQ(shares.size(), 2u);
            for (std::size_t k = 0; k < 2; ++k) {
                for (double share : shares[k].y)
                    EXPECT_NEAR(share, expected[w][k], 1e-9);
            }
            // Grid point 1 (velocity 0) takes the force of the first sample above 0.
            const auto forces = force(p, turns[w]).lines();
            ASSERT_EQ(forces.size(), 4u);
            for (std::size_t k = 0; k < 4; ++k) {
                EXPECT_NEAR(forces[k].y[0], cornerFactors[w][k] * baseForce(0.05, 0), 1e-9) << k;
            }
        }
    }
}

TEST(Balance, DrawsTheCornerForcesTheSharesAndTheLegendOfEachTurn) {
    Program p;
    storeCurves(p, {curve(1, 5, 12, 0.05), curve(2, 6, 12, 0.05), curve(3, 7, 12, 0.05),
                    curve(4, 8, 12, 0.05)});
    pressBalance(p);
    for (const TurnWindow& t : turns) {
        SCOPED_TRACE(t.title);
        const auto forces = force(p, t).lines();
        ASSERT_EQ(forces.size(), 4u);
        const QColor forceColours[] = {blue, red, blue, red};
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(forces[k].color, forceColours[k]) << k;
            EXPECT_EQ(forces[k].style, platform::LineStyle::Solid);
        }
        EXPECT_GT(forces[0].y[10], 0);  // compression above zero, rebound below
        EXPECT_LT(forces[2].y[10], 0);
        EXPECT_EQ(force(p, t).title(), t.title);
        EXPECT_EQ(force(p, t).yLabel(), "Force (lbs)");
        EXPECT_EQ(force(p, t).xLabel(), "");
        EXPECT_TRUE(force(p, t).gridVisible());

        const auto shares = balanceAxes(p, t).lines();
        ASSERT_EQ(shares.size(), 2u);
        EXPECT_EQ(shares[0].color, black);
        EXPECT_EQ(shares[1].color, green);
        EXPECT_EQ(balanceAxes(p, t).title(), "");
        EXPECT_EQ(balanceAxes(p, t).yLabel(), "% Front");
        EXPECT_EQ(balanceAxes(p, t).xLabel(), "Velocity (inches/s)");
        EXPECT_TRUE(balanceAxes(p, t).limitsAutomatic());
        EXPECT_TRUE(balanceAxes(p, t).gridVisible());

        const auto markers = legend(p, t).lines();
        const auto texts = legend(p, t).texts();
        ASSERT_EQ(markers.size(), 6u);
        ASSERT_EQ(texts.size(), 6u);
        const double heights[] = {0.98, 0.93, 0.88, 0.83, 0.78, 0.73};
        const QColor rowColours[] = {blue, red, blue, red, black, green};
        for (std::size_t row = 0; row < 6; ++row) {
            SCOPED_TRACE(row);
            EXPECT_TRUE(markers[row].marker);
            EXPECT_EQ(markers[row].x, Vector{0.05});
            EXPECT_EQ(markers[row].y, Vector{heights[row]});
            EXPECT_EQ(markers[row].color, rowColours[row]);
            EXPECT_EQ(texts[row].text.toStdString(), t.legendTexts[row]);
            EXPECT_EQ(texts[row].x, 0.1);
            EXPECT_EQ(texts[row].y, heights[row]);
            EXPECT_EQ(texts[row].font.family(), "Times");
            EXPECT_EQ(texts[row].font.pointSizeF(), 7);
        }
        EXPECT_FALSE(legend(p, t).axesVisible());
        EXPECT_EQ(legend(p, t).xLimits(), platform::Range(0, 1));
    }
}

// The grid and the force limits in each unit system; the typed velocity limits play no part.
struct UnitCase {
    const char* name;
    bool si;
    double top, step;  // of the stored curves
    const char *xmin, *xmax, *ymin, *ymax;
    double range, lastVelocity;
    const char *forceLabel, *velocityLabel;
};

TEST(Balance, SamplesOneHundredSixtySevenGridVelocitiesInEachUnitSystem) {
    const std::vector<UnitCase> cases{
        {"SI", true, 0.3, 0.001, "0.05", "0.1", "-1000", "3000", 0.25, 0.249, "Force (N)",
         "Velocity (m/s)"},
        {"US", false, 12, 0.05, "2", "5", "-300", "700", 10, 9.96, "Force (lbs)",
         "Velocity (inches/s)"},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        if (c.si)
            selectSI(p);
        p.controls.setText("xmin", c.xmin);
        p.controls.setText("xmax", c.xmax);
        p.controls.setText("ymin", c.ymin);
        p.controls.setText("ymax", c.ymax);
        const UnitSystem units = c.si ? UnitSystem::SI : UnitSystem::US;
        storeCurves(p,
                    {curve(1, 1, c.top, c.step, 0, units), curve(2, 2, c.top, c.step, 0, units),
                     curve(3, 3, c.top, c.step, 0, units), curve(4, 4, c.top, c.step, 0, units)});
        pressBalance(p);
        for (const TurnWindow& t : turns) {
            SCOPED_TRACE(t.title);
            for (const auto* axes : {&force(p, t), &balanceAxes(p, t)}) {
                for (const auto& line : axes->lines()) {
                    ASSERT_EQ(line.x.size(), 167u);
                    EXPECT_EQ(line.x[0], 0);
                    EXPECT_NEAR(line.x[1], c.range / 166.666666666667, 1e-12);
                    EXPECT_NEAR(line.x.back(), c.lastVelocity, 1e-9);
                }
            }
            EXPECT_EQ(force(p, t).xLimits(), platform::Range(0, c.range));
            EXPECT_EQ(force(p, t).yLimits(), platform::Range(std::stod(c.ymin), std::stod(c.ymax)));
            EXPECT_EQ(force(p, t).yLabel(), c.forceLabel);
            EXPECT_EQ(balanceAxes(p, t).xLabel(), c.velocityLabel);
        }
    }
}

// A balance that cannot be computed leaves both windows as the preparation left them.
struct FailureCase {
    const char* name;
    std::vector<CurveRecord> curves;
    std::vector<std::string> messageParts;
};

TEST(Balance, ACurveSetThatCannotBeSampledLeavesBothWindowsPreparedAndSaysWhy) {
    const std::vector<FailureCase> cases{
        {"three curves",
         {siCurve(1, 1, 0.3, 0.001), siCurve(1, 1, 0.3, 0.001), siCurve(1, 1, 0.3, 0.001)},
         {"four stored curves", "3 curves are stored"}},
        {"a rear curve ending at 0.2 m/s",
         {siCurve(1, 1, 0.3, 0.001), siCurve(1, 1, 0.3, 0.001), siCurve(1, 1, 0.2, 0.001),
          siCurve(1, 1, 0.3, 0.001)},
         {"curve 3 (LR)", "0.2 m/s", "0.249 m/s"}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        selectSI(p);
        storeCurves(p, {siCurve(1, 1, 0.3, 0.001), siCurve(1, 1, 0.3, 0.001),
                        siCurve(1, 1, 0.3, 0.001), siCurve(1, 1, 0.3, 0.001)});
        pressBalance(p);  // a drawing that the failed balance must remove
        storeCurves(p, c.curves);
        p.press("balance");
        ASSERT_EQ(p.ui.errors.size(), 1u);
        for (const std::string& part : c.messageParts) {
            EXPECT_NE(p.ui.errors[0].find(part), std::string::npos) << p.ui.errors[0];
        }
        for (const TurnWindow& t : turns) {
            SCOPED_TRACE(t.title);
            const auto placeholder = force(p, t).lines();
            ASSERT_EQ(placeholder.size(), 1u);
            EXPECT_EQ(placeholder[0].color, QColor::fromRgbF(1, 1, 1));
            EXPECT_EQ(force(p, t).title(), "Damper Curve Comparison");
            EXPECT_EQ(force(p, t).xLabel(), "Velocity (m/s)");
            EXPECT_EQ(force(p, t).yLimits(), platform::Range(-2227, 2227));
            EXPECT_TRUE(balanceAxes(p, t).lines().empty());
            EXPECT_TRUE(legend(p, t).lines().empty());
            EXPECT_TRUE(legend(p, t).texts().empty());
            EXPECT_FALSE(legend(p, t).axesVisible());
            EXPECT_EQ(p.window(t.number).background(), platform::panelColour);
        }
        EXPECT_EQ(p.window(1).cursor().shape(), Qt::ArrowCursor);
    }
}

// The force of the first sample of `record`'s wheel curve above velocity `x`, the wheel curve
// worked out here from the raw fields in `units`: velocity * factor / area ratio * motion
// ratio, (force * area ratio + gas force) / factor / motion ratio.
double wheelForceAbove(const CurveRecord& r, bool compression, UnitSystem units, double x) {
    const UnitFactors f = UnitFactors::of(units);
    const Vector& velocity = compression ? r.cmpvelocity : r.rebvelocity;
    const Vector& force = compression ? r.cmpforce : r.rebforce;
    const double scale = compression ? r.compscale : r.rebscale;
    for (std::size_t j = 0; j < velocity.size(); ++j) {
        if (velocity[j] * f.velocity / scale * r.motionratio > x) {
            return (force[j] * scale + r.gasforce) / f.force / r.motionratio;
        }
    }
    return std::nan("");
}

// Four equal dampers plotted in one unit system and balanced after a switch to the other:
// the balance works on the curves in the units in force, so the front share is 50 wherever
// there is force and the corner forces are the wheel curves in those units.
TEST(Balance, AfterAUnitSwitchTheCurvesAreBalancedInTheUnitsInForce) {
    for (const bool plottedInSi : {false, true}) {
        SCOPED_TRACE(plottedInSi ? "plotted in SI, balanced in US"
                                 : "plotted in US, balanced in SI");
        Program p;
        selectUnits(p, plottedInSi);
        p.controls.setText("motionratio", "1.2");
        for (int i = 0; i < 4; ++i)
            p.press("view");
        click(p, plottedInSi ? "USUnits" : "SIUnits");
        pressBalance(p);
        const UnitSystem units = plottedInSi ? UnitSystem::US : UnitSystem::SI;
        const TurnWindow& lht = turns[0];
        const auto forces = force(p, lht).lines();
        const auto shares = balanceAxes(p, lht).lines();
        ASSERT_EQ(forces.size(), 4u);
        ASSERT_EQ(shares.size(), 2u);
        EXPECT_EQ(force(p, lht).yLabel(), forceAxisLabel(units));
        const Vector& x = forces[0].x;
        ASSERT_EQ(x.size(), 167u);
        EXPECT_NEAR(x.back(), units == UnitSystem::SI ? 0.249 : 9.96, 1e-9);
        std::size_t withForce = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            // RF compression of the left-hand turn, from curve 2.
            const double expected = wheelForceAbove(p.state.curve(2), true, units, x[i]);
            EXPECT_NEAR(forces[0].y[i], expected, 1e-9 * (1 + std::abs(expected))) << x[i];
            if (forces[0].y[i] != 0) {
                ++withForce;
                EXPECT_EQ(shares[0].y[i], 50) << x[i];
            }
        }
        EXPECT_GT(withForce, 150u);
        EXPECT_GT(forces[0].y.back(), units == UnitSystem::SI ? 500 : 100);
    }
}

// Whether any pixel near (x, y) in data coordinates of `axes` is drawn dark (the black line).
bool darkNear(const platform::Axes& axes, const QImage& image, double x, double y) {
    const QPointF pixel = axes.pixelAt(x, y);
    const int px = int(std::lround(pixel.x()));
    const int py = int(std::lround(pixel.y()));
    for (int dy = -2; dy <= 2; ++dy) {
        const QColor c = image.pixelColor(px, py + dy);
        if (c.red() < 90 && c.green() < 90 && c.blue() < 90)
            return true;
    }
    return false;
}

TEST(Balance, NoForceAtFrontOrRearLeavesAGapInTheShare) {
    Program p;
    // No compression force below 2 inches/s at any corner; rebound force everywhere, the
    // front three times the rear.
    std::vector<CurveRecord> records;
    for (double rebound : {3.0, 3.0, 1.0, 1.0}) {
        CurveRecord r = curve(1, rebound, 12, 0.05, 2);
        const CurveRecord everywhere = curve(1, rebound, 12, 0.05);
        r.rebound_force = everywhere.rebound_force;
        r.rebforce = everywhere.rebforce;
        records.push_back(r);
    }
    storeCurves(p, records);
    pressBalance(p);
    for (platform::Axes* a :
         {&p.state.plothandle_lht.get(), &p.state.balance_lht.get(), &p.state.ID_lht.get(),
          &p.state.plothandle_rht.get(), &p.state.balance_rht.get(), &p.state.ID_rht.get()}) {
        a->redrawNow();
    }
    platform::Axes& axes = *p.state.balance_lht;
    const auto shares = axes.lines();
    ASSERT_EQ(shares.size(), 2u);
    const Vector& x = shares[0].x;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] < 1.95) {
            EXPECT_TRUE(std::isnan(shares[0].y[i])) << x[i];
        } else {
            EXPECT_NEAR(shares[0].y[i], 50, 1e-12) << x[i];
        }
        EXPECT_NEAR(shares[1].y[i], 75, 1e-12);
    }
    // Fitted to the values there are (the forces went to N and back to lbs: last-bit noise).
    EXPECT_NEAR(axes.yLimits().lower, 50, 1e-12);
    EXPECT_NEAR(axes.yLimits().upper, 75, 1e-12);
    // The drawn black line stops where the share has no value. Seen on 0 to 100 so that it
    // does not lie on the axes' edge.
    axes.setLimits(0, 10, 0, 100);
    const QImage image = axes.toImage();
    EXPECT_FALSE(darkNear(axes, image, 1.0, 50));
    EXPECT_TRUE(darkNear(axes, image, 5.0, 50));
}

}  // namespace
}  // namespace kav::test
