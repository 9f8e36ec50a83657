#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "make-workdir/sample_data.h"

namespace kav::sample {

namespace {

using mat::Value;

// The colour map of every window: 64 steps from black through the label blue and the
// panel colour to the accent orange and white.
Value colourMap() {
    const std::vector<std::array<double, 3>> stops{
        {0.0, 0.0, 0.0},
        {0.0, 0.352941176470588, 0.670588235294118},
        {0.650980392156863, 0.635294117647059, 0.549019607843137},
        {0.972549019607843, 0.745098039215686, 0.172549019607843},
        {1.0, 1.0, 1.0}};
    constexpr std::size_t n = 64;
    std::vector<double> columnMajor(n * 3);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / (n - 1) * (stops.size() - 1);
        const auto s = std::min(static_cast<std::size_t>(t), stops.size() - 2);
        const double f = t - static_cast<double>(s);
        for (std::size_t c = 0; c < 3; ++c) {
            const double value = stops[s][c] + f * (stops[s + 1][c] - stops[s][c]);
            columnMajor[i + c * n] = std::round(value * 1e6) / 1e6;
        }
    }
    return Value::matrix(n, 3, std::move(columnMajor));
}

// Line colours in the order curves are drawn.
Value colourOrder() {
    const std::vector<std::array<double, 3>> colours{
        {0.0, 0.0, 1.0},   {0.0, 0.5, 0.0},   {1.0, 0.0, 0.0},   {0.0, 0.75, 0.75},
        {0.75, 0.0, 0.75}, {0.75, 0.75, 0.0}, {0.25, 0.25, 0.25}};
    std::vector<double> columnMajor(colours.size() * 3);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            columnMajor[i + c * colours.size()] = colours[i][c];
        }
    }
    return Value::matrix(colours.size(), 3, std::move(columnMajor));
}

// The first picture of a logo area, shown until the bitmap replaces it: colour-map indices
// 1 to 64 rising from left to right.
Value firstPicture(std::size_t rows, std::size_t cols) {
    std::vector<double> columnMajor(rows * cols);
    for (std::size_t c = 0; c < cols; ++c) {
        const double index = 1.0 + std::floor(63.0 * static_cast<double>(c) / (cols - 1) + 0.5);
        std::fill_n(columnMajor.begin() + static_cast<std::ptrdiff_t>(c * rows), rows, index);
    }
    return Value::matrix(rows, cols, std::move(columnMajor));
}

// Adjuster clicks "0", "1", ... as popup items.
Value positions(int count) {
    std::vector<Value> items;
    for (int i = 0; i < count; ++i) {
        items.push_back(Value::text(std::to_string(i)));
    }
    return Value::cellRow(std::move(items));
}

Value labels(const std::string& prefix, int count) {
    std::vector<Value> items;
    for (int i = 1; i <= count; ++i) {
        items.push_back(Value::text(prefix + std::to_string(i)));
    }
    return Value::cellRow(std::move(items));
}

// The position of a hidden label of a logo area (x, y, z in data units).
Value hiddenLabelPosition() {
    return Value::row({57.5, -3.5, 17.3205});
}

}  // namespace

Variables interfaceLayout(const DataSize& size) {
    return {
        {"mat0", colourMap()},
        {"mat1", Value::text("Removes the curves from the plot. With All ticked every curve "
                             "goes; without it curve 1 stays.")},
        {"mat2", positions(size.highSpeedItems)},  // "HSC"
        {"mat3", positions(size.lowSpeedItems)},   // "LSC"
        {"mat4", positions(size.lowSpeedItems)},   // "LSR"
        {"mat5", positions(size.highSpeedItems)},  // "HSR"
        {"mat6", Value::text("import")},
        {"mat7", Value::text("Reads a measured curve from a text file of three columns: "
                             "velocity, compression force and rebound force.")},
        {"mat8", Value::text("export")},
        {"mat9", Value::text("Appends the curve with the number in the box to data\\export.txt, "
                             "sampled at 20 velocities.")},
        {"mat10", Value::text("save")},
        {"mat11", Value::text("load")},
        {"mat12", Value::text("roehrig")},
        {"mat13", Value::text("Adds half of the last plotted damper, as a third damper, to the "
                              "one plotted before it and draws the sum.")},
        {"mat14", labels("S", size.springs)},
        {"mat15", labels("S", size.springs)},
        {"mat16", colourOrder()},
        {"mat17", firstPicture(51, 115)},
        {"mat18", hiddenLabelPosition()},
        {"mat19", Value::text("Compares the four corner dampers (curves 1 to 4: LF, RF, LR, RR) "
                              "in a left-hand and a right-hand turn.")},
        {"mat20", labels("C", size.valves)},
        {"mat21", labels("R", size.valves)},
        {"mat22", Value::scalar(1)},
        {"mat23", Value::scalar(0)},
    };
}

Variables plotfigureLayout() {
    // The legend panel sits right of the plot axes (0.0677 .. 0.7174 across, up to 0.935)
    // and above the logo area (which ends at 0.2), as wide as the window allows.
    return {
        {"mat0", colourMap()},           {"mat1", colourOrder()},
        {"mat2", colourOrder()},         {"mat3", Value::row({0.7225, 0.21, 0.2725, 0.725})},
        {"mat4", hiddenLabelPosition()}, {"mat5", colourOrder()},
        {"mat6", firstPicture(78, 167)},
    };
}

Variables lhtLayout() {
    return {
        {"mat0", colourMap()},   {"mat1", colourOrder()}, {"mat2", colourOrder()},
        {"mat3", colourOrder()}, {"mat4", colourOrder()}, {"mat5", firstPicture(78, 167)},
    };
}

Variables rhtLayout() {
    Variables v = lhtLayout();
    v.emplace_back("mat6", hiddenLabelPosition());
    return v;
}

Variables warningLayout() {
    return {{"mat0", colourMap()}, {"mat1", Value::scalar(10)}};  // OK button font, points
}

Variables stacksLayout() {
    return {{"mat0", colourMap()}};
}

}  // namespace kav::sample
