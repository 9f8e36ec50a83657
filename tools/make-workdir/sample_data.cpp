#include "make-workdir/sample_data.h"
#include "core/formats/valving_files.h"

#include <array>
#include <cmath>

namespace kav::sample {

namespace {

// Reference bleed: c = 0.0025 m/s per sqrt(N) gives 0.025 m/s at 100 N and 0.043 m/s
// (1.7 inches/s) at 300 N, where the default compression stack opens.
constexpr double referenceBleed = 0.0025;
// Each low-speed click opens the orifice by 4 %: from 0.31 x (index 1) to 2.6 x (index 55)
// of the reference.
constexpr double bleedPerClick = 0.04;

// The default set-up (valve 3, spring 2, high-speed index 11). Compression opens at 300 N
// and rises 3350 N per m/s: with the reference bleed about 900 N (200 lbs) at 10 inches/s.
// Rebound is firmer: 400 N (opening at 0.05 m/s) and 4700 N per m/s, about 1190 N
// (270 lbs) at 10 inches/s.
constexpr Stack compressionReference{300.0, 3350.0};
constexpr Stack reboundReference{400.0, 4700.0};
constexpr int referenceHighSpeed = 11;

// Valve 1 (thinnest shims) to valve 5 (thickest): stiffness factors around valve 3.
constexpr std::array<double, valves> valveStiffness{0.6, 0.78, 1.0, 1.27, 1.6};
// Spring 1 (soft) to 3 (hard): a harder spring closes the stack with more preload and
// bends less.
constexpr std::array<double, springs> springStiffness{0.85, 1.0, 1.2};
constexpr std::array<double, springs> springPreload{0.8, 1.0, 1.25};
// Each high-speed click takes 2 % of the preload away.
constexpr double preloadPerClick = 0.02;

// The bleed test: the stack is blocked and a relief valve opens at 5200 N, above the largest
// force of any matrix curve (4900 N, rebound valve 5, spring 3, high-speed index 1), and
// passes 1 m/s per 1000 N beyond. Up to 5200 N every bleed curve is the pure orifice, so the
// bleed curves cover every force the synthesis resamples them at.
constexpr double reliefForce = 5200.0;
constexpr double reliefStiffness = 1000.0;

// Measured forces are kept to 0.01 N.
double measured(double force) {
    return std::round(force * 100.0) / 100.0;
}

// Factor `position` of `count`: the standard table's entry, or for another count the
// geometric steps from its first to its last entry.
template <std::size_t N>
double factor(const std::array<double, N>& table, int position, int count) {
    if (count == static_cast<int>(N)) {
        return table[static_cast<std::size_t>(position - 1)];
    }
    const double share = count > 1 ? double(position - 1) / double(count - 1) : 0.0;
    return table.front() * std::pow(table.back() / table.front(), share);
}

Stack stack(const Stack& reference, int valve, int spring, int highSpeedIndex,
            const DataSize& size) {
    const double clicks = highSpeedIndex - referenceHighSpeed;
    return {reference.preload * factor(springPreload, spring, size.springs) *
                std::exp(-preloadPerClick * clicks),
            reference.stiffness * factor(valveStiffness, valve, size.valves) *
                factor(springStiffness, spring, size.springs)};
}

// The force at which `velocityAt` (rising with force) reaches `velocity`, by bisection.
template <typename VelocityAt>
double forceAt(double velocity, VelocityAt velocityAt) {
    double low = 0.0;
    double high = 1000.0;
    while (velocityAt(high) < velocity) {
        high *= 2.0;
    }
    for (int i = 0; i < 200 && high - low > 1e-9; ++i) {
        const double mid = 0.5 * (low + high);
        (velocityAt(mid) < velocity ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

// A test through the test speeds: to 0.65 m/s, then on while the force is below 1500 N.
template <typename VelocityAt>
Curve measure(VelocityAt velocityAt) {
    Curve c;
    for (double v : testSpeeds()) {
        if (v > lastRegularSpeed && c.force.back() >= minimumLastForce) {
            break;
        }
        c.velocity.push_back(v);
        c.force.push_back(v == 0.0 ? 0.0 : measured(forceAt(v, velocityAt)));
    }
    return c;
}

}  // namespace

double bleedCoefficient(int lowSpeedIndex) {
    return referenceBleed * std::exp(bleedPerClick * (lowSpeedIndex - referenceBleedIndex));
}

Stack compressionStack(int valve, int spring, int highSpeedIndex, const DataSize& size) {
    return stack(compressionReference, valve, spring, highSpeedIndex, size);
}

Stack reboundStack(int valve, int spring, int highSpeedIndex, const DataSize& size) {
    return stack(reboundReference, valve, spring, highSpeedIndex, size);
}

double matrixVelocity(const Stack& s, double force) {
    const double shims = force > s.preload ? (force - s.preload) / s.stiffness : 0.0;
    return bleedCoefficient(referenceBleedIndex) * std::sqrt(force) + shims;
}

double bleedVelocity(int lowSpeedIndex, double force) {
    const double relief = force > reliefForce ? (force - reliefForce) / reliefStiffness : 0.0;
    return bleedCoefficient(lowSpeedIndex) * std::sqrt(force) + relief;
}

const Vector& testSpeeds() {
    static const Vector speeds{0.0,   0.005, 0.01, 0.015, 0.02, 0.025, 0.03, 0.035, 0.04,
                               0.045, 0.05,  0.06, 0.075, 0.1,  0.125, 0.15, 0.175, 0.2,
                               0.25,  0.3,   0.35, 0.4,   0.45, 0.5,   0.55, 0.6,   0.65,
                               0.7,   0.8,   0.9,  1.0,   1.1,  1.2};
    return speeds;
}

Curve matrixCurve(const Stack& s) {
    return measure([&](double force) { return matrixVelocity(s, force); });
}

Curve bleedCurve(int lowSpeedIndex) {
    return measure([&](double force) { return bleedVelocity(lowSpeedIndex, force); });
}

namespace {

mat::Value records(const std::vector<Vector>& data) {
    std::vector<std::vector<mat::Value>> elements;
    for (const Vector& d : data) {
        elements.push_back({mat::Value::row(d)});
    }
    return mat::Value::structArray(1, data.size(), {"data"}, std::move(elements));
}

// One side's pair of cell tables {valve, spring}, each cell the records of the high-speed
// positions.
std::pair<mat::Value, mat::Value> matrixTables(Stack (*stackOf)(int, int, int, const DataSize&),
                                               const DataSize& size) {
    std::vector<mat::Value> velocities;
    std::vector<mat::Value> forces;
    for (int spring = 1; spring <= size.springs; ++spring) {
        for (int valve = 1; valve <= size.valves; ++valve) {  // column-major: valve runs fastest
            std::vector<Vector> v;
            std::vector<Vector> f;
            for (int h = 1; h <= size.highSpeedPositions; ++h) {
                Curve c = matrixCurve(stackOf(valve, spring, h, size));
                v.push_back(std::move(c.velocity));
                f.push_back(std::move(c.force));
            }
            velocities.push_back(records(v));
            forces.push_back(records(f));
        }
    }
    const auto rows = static_cast<std::size_t>(size.valves);
    const auto cols = static_cast<std::size_t>(size.springs);
    return {mat::Value::cell(rows, cols, std::move(velocities)),
            mat::Value::cell(rows, cols, std::move(forces))};
}

}  // namespace

Variables valvingMatrixVariables(const DataSize& size) {
    auto [compvel, compforce] = matrixTables(&compressionStack, size);
    auto [rebvel, rebforce] = matrixTables(&reboundStack, size);
    return {{"compvel", std::move(compvel)},
            {"compforce", std::move(compforce)},
            {"rebvel", std::move(rebvel)},
            {"rebforce", std::move(rebforce)}};
}

Variables bleedVariables(const DataSize& size) {
    std::vector<Vector> v;
    std::vector<Vector> f;
    for (int k = 1; k <= size.lowSpeedPositions; ++k) {
        Curve c = bleedCurve(k);
        v.push_back(std::move(c.velocity));
        f.push_back(std::move(c.force));
    }
    return {{"bleedvel", records(v)}, {"bleedforce", records(f)}};
}

ValvingMatrix valvingMatrix(const DataSize& size) {
    const Variables v = valvingMatrixVariables(size);
    return {
        valvingTableFromMat(v[0].second, v[0].first), valvingTableFromMat(v[1].second, v[1].first),
        valvingTableFromMat(v[2].second, v[2].first), valvingTableFromMat(v[3].second, v[3].first)};
}

BleedData bleedData(const DataSize& size) {
    const Variables v = bleedVariables(size);
    return {recordVectorsFromMat(v[0].second, v[0].first),
            recordVectorsFromMat(v[1].second, v[1].first)};
}

DamperSetup defaultSetup() {
    return {
        .compressionValve = {3, "C3"},
        .compressionSpring = {2, "S2"},
        .lsc = {31, "30"},
        .hsc = {11, "10"},
        .reboundValve = {3, "R3"},
        .reboundSpring = {2, "S2"},
        .lsr = {31, "30"},
        .hsr = {11, "10"},
        .motionRatio = "1",
        .internalShaft = "12",
        .externalShaft = "12",
        .piston = "36",
    };
}

}  // namespace kav::sample
