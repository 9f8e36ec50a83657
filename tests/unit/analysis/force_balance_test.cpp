#include "core/analysis/force_balance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/error.h"

namespace kav {
namespace {

using ::testing::HasSubstr;

// A corner curve given by its raw fields, m/s and N, with area ratios and motion ratio 1 and no
// gas force, so that its SI wheel curve is the same numbers. The stored wheel fields are left
// empty: the balance recomputes the wheel curves in its own units.
CurveRecord corner(Vector velocity, Vector compression, Vector rebound) {
    CurveRecord r;
    r.cmpvelocity = velocity;
    r.cmpforce = std::move(compression);
    r.rebvelocity = std::move(velocity);
    r.rebforce = std::move(rebound);
    return r;
}

// Constant forces above zero velocity, reaching `top`.
CurveRecord flat(double compression, double rebound, double top = 0.3) {
    return corner({0, top}, {0, compression}, {0, rebound});
}

void expectAll(const Vector& values, double expected, const char* name) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(values[i], expected) << name << " at grid point " << i + 1;
    }
}

TEST(ForceBalance, GridHas167PointsFromZeroToTheLastStepBelowTheRange) {
    const std::vector<CurveRecord> si(4, flat(100, -100));
    const std::vector<CurveRecord> us(4, flat(100, -100));  // 0.3 m/s: 11.8 inches/s
    const ForceBalance m = forcebalancemetric(si, 5);
    const ForceBalance i = forcebalanceimperial(us, 5);
    ASSERT_EQ(m.x.size(), 167u);
    ASSERT_EQ(i.x.size(), 167u);
    EXPECT_EQ(m.x.front(), 0.0);
    EXPECT_EQ(i.x.front(), 0.0);
    EXPECT_NEAR(m.x[1], 0.0015, 1e-15);
    EXPECT_NEAR(i.x[1], 0.06, 1e-15);
    EXPECT_NEAR(m.x.back(), 0.249, 1e-12);
    EXPECT_NEAR(i.x.back(), 9.96, 1e-12);
    EXPECT_EQ(m.range, 0.25);
    EXPECT_EQ(i.range, 10.0);
    EXPECT_EQ(m.forceLabel, "Force (N)");
    EXPECT_EQ(m.velocityLabel, "Velocity (m/s)");
    EXPECT_EQ(i.forceLabel, "Force (lbs)");
    EXPECT_EQ(i.velocityLabel, "Velocity (inches/s)");
    for (const Vector* a : {&m.RFCompForce, &m.RRRebForce, &m.CompBalanceLHT, &m.RebBalanceRHT}) {
        EXPECT_EQ(a->size(), 167u);
    }
}

// Records 1 to 4 carry forces 100 k in compression and -10 k in rebound (k the record
// number); record 5 would show as 500 / -50.
TEST(ForceBalance, CornersComeFromRecordsOneToFourAndTheTurnsUseTheRightSides) {
    std::vector<CurveRecord> plotdata;
    for (int k = 1; k <= 5; ++k) {
        plotdata.push_back(flat(100.0 * k, -10.0 * k));
    }
    const ForceBalance b = forcebalancemetric(plotdata, 6);
    // Left-hand turn: compression of RF (2) and RR (4), rebound of LF (1) and LR (3).
    expectAll(b.RFCompForce, 200, "RFCompForce");
    expectAll(b.RRCompForce, 400, "RRCompForce");
    expectAll(b.LFRebForce, -10, "LFRebForce");
    expectAll(b.LRRebForce, -30, "LRRebForce");
    // Right-hand turn: compression of LF (1) and LR (3), rebound of RF (2) and RR (4).
    expectAll(b.LFCompForce, 100, "LFCompForce");
    expectAll(b.LRCompForce, 300, "LRCompForce");
    expectAll(b.RFRebForce, -20, "RFRebForce");
    expectAll(b.RRRebForce, -40, "RRRebForce");
    EXPECT_NEAR(b.CompBalanceLHT[0], 100.0 * 200 / 600, 1e-12);
    EXPECT_NEAR(b.RebBalanceLHT[0], 100.0 * 10 / 40, 1e-12);
    EXPECT_NEAR(b.CompBalanceRHT[0], 100.0 * 100 / 400, 1e-12);
    EXPECT_NEAR(b.RebBalanceRHT[0], 100.0 * 20 / 60, 1e-12);
}

TEST(ForceBalance, FrontThreeTimesRearGives75) {
    const CurveRecord front = corner({0, 0.1, 0.3}, {0, 300, 900}, {0, -150, -600});
    const CurveRecord rear = corner({0, 0.1, 0.3}, {0, 100, 300}, {0, -50, -200});
    const ForceBalance b = forcebalancemetric({front, front, rear, rear}, 5);
    for (const Vector* balance :
         {&b.CompBalanceLHT, &b.RebBalanceLHT, &b.CompBalanceRHT, &b.RebBalanceRHT}) {
        for (double share : *balance) {
            ASSERT_NEAR(share, 75, 1e-12);
        }
    }
}

// Below 0.05 m/s the first sample above the grid velocity carries no force: front and rear
// sum to zero and the balance has no value there (NaN, drawn as a gap).
TEST(ForceBalance, IdenticalCornersGive50WhereThereIsForceAndNaNWhereThereIsNone) {
    const CurveRecord same = corner({0, 0.05, 0.1, 0.3}, {0, 0, 100, 300}, {0, 0, -80, -250});
    const ForceBalance b = forcebalancemetric(std::vector<CurveRecord>(4, same), 5);
    for (const Vector* balance :
         {&b.CompBalanceLHT, &b.RebBalanceLHT, &b.CompBalanceRHT, &b.RebBalanceRHT}) {
        for (std::size_t i = 0; i < b.x.size(); ++i) {
            if (b.x[i] < 0.05) {
                EXPECT_TRUE(std::isnan((*balance)[i])) << "grid velocity " << b.x[i];
            } else {
                EXPECT_EQ((*balance)[i], 50) << "grid velocity " << b.x[i];
            }
        }
    }
}

std::string errorOf(const std::vector<CurveRecord>& plotdata, int counter, bool si) {
    try {
        si ? forcebalancemetric(plotdata, counter) : forcebalanceimperial(plotdata, counter);
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

TEST(ForceBalance, ACurveEndingBelowTheGridNamesCurveCornerBranchAndVelocities) {
    std::vector<CurveRecord> plotdata(4, flat(100, -100));
    // LR: compression ends at 0.2 m/s, rebound reaches 0.3 m/s.
    plotdata[2].cmpvelocity = {0, 0.1, 0.2};
    plotdata[2].cmpforce = {0, 50, 80};
    const std::string message = errorOf(plotdata, 5, true);
    EXPECT_THAT(message, HasSubstr("curve 3 (LR) has no compression sample above 0.201 m/s"));
    EXPECT_THAT(message, HasSubstr("its largest compression velocity is 0.2 m/s"));
    EXPECT_THAT(message, HasSubstr("up to 0.249 m/s"));
}

// A curve plotted in US units holds inches/s and lbs in its stored wheel fields; the balance
// in SI must not read those as m/s and N (the front forces would lie at 0 and the share near
// 1 %), nor the other way round.
TEST(ForceBalance, ACurveIsSampledInTheBalancesUnitsWhateverUnitsItWasStoredIn) {
    CurveRecord r = corner({0, 0.1, 0.3}, {0, 445.374, 890.748}, {0, -445.374, -890.748});
    r.compression_velocity = {0, 3.937007874015748, 11.811023622047244};  // as stored in US
    r.compression_force = {0, 100, 200};
    r.rebound_velocity = r.compression_velocity;
    r.rebound_force = {0, -100, -200};
    const std::vector<CurveRecord> four(4, r);

    const ForceBalance m = forcebalancemetric(four, 5);
    EXPECT_EQ(m.RFCompForce.front(), 445.374);  // grid 0 m/s: the sample at 0.1 m/s
    EXPECT_EQ(m.RFCompForce[66], 445.374);      // 0.099 m/s
    EXPECT_EQ(m.RFCompForce[67], 890.748);      // 0.1005 m/s: the sample at 0.3 m/s
    EXPECT_EQ(m.LFRebForce.back(), -890.748);
    expectAll(m.CompBalanceLHT, 50, "CompBalanceLHT");

    const ForceBalance i = forcebalanceimperial(four, 5);
    EXPECT_NEAR(i.RFCompForce.front(), 100, 1e-12);  // grid 0 inches/s: 3.937 inches/s
    EXPECT_NEAR(i.RFCompForce[65], 100, 1e-12);      // 3.9 inches/s
    EXPECT_NEAR(i.RFCompForce[66], 200, 1e-12);      // 3.96 inches/s: 11.8 inches/s
    expectAll(i.RebBalanceRHT, 50, "RebBalanceRHT");
}

TEST(ForceBalance, AMessageStatesVelocitiesInTheUnitsOfTheBalance) {
    std::vector<CurveRecord> plotdata(4, flat(100, -100));
    plotdata[2].cmpvelocity = {0, 0.1, 0.2};  // m/s: 7.87 inches/s
    plotdata[2].cmpforce = {0, 50, 80};
    const std::string message = errorOf(plotdata, 5, false);
    EXPECT_THAT(message, HasSubstr("curve 3 (LR) has no compression sample above 7.92 inches/s"));
    EXPECT_THAT(message, HasSubstr("its largest compression velocity is 7.87402 inches/s"));
    EXPECT_THAT(message, HasSubstr("up to 9.96 inches/s"));
}

TEST(ForceBalance, RefusesFewerThanFourStoredCurves) {
    const std::vector<CurveRecord> plotdata(4, flat(100, -100));
    // counter 4: records 1 to 3 are on the plot, record 4 was cleared.
    EXPECT_THAT(errorOf(plotdata, 4, true),
                HasSubstr("needs four stored curves, curves 1 to 4 as the LF, RF, LR and RR "
                          "dampers; 3 curves are stored"));
    EXPECT_THAT(errorOf(plotdata, 1, false), HasSubstr("0 curves are stored"));
}

}  // namespace
}  // namespace kav
