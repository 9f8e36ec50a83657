/*
 * Creates the plot windows: the comparison window and the two turn windows. All start from
 * newPlotWindow, which sets the colour map and page, then gain their axes and the labels lying on
 * them. addLogo ends the sequence, because it reads the colour map and is also what shows the
 * window. The turn windows share one function and differ by a small TurnLayout. The caller gets
 * back the window with the axes it is to draw into.
 */
#include "windows/plot_windows.h"

#include <QLabel>
#include <string>

#include "platform/axes.h"
#include "platform/bitmap.h"
#include "platform/layout_file.h"
#include "windows/plot_styles.h"

namespace kav {

using platform::Rect;
using platform::TextStyle;
using platform::Units;

namespace {

constexpr Rect plotWindowPosition{150, 75, 600, 450};  // points
// The comparison window opens wider, every fraction inside it kept: its legend panel (a
// quarter of the width) then holds both label lines of a curve in Times 7 pt, the rebound
// set-up and the piston included, which 600 points cut off.
constexpr Rect comparisonWindowPosition{150, 75, 820, 450};  // points
constexpr Rect logoPosition{0.78, 0.105, 0.1525, 0.095};

platform::Figure* newPlotWindow(platform::Figures& figures, const QString& title,
                                const platform::LayoutFile& layout,
                                Rect position = plotWindowPosition) {
    platform::Figure* window = figures.create(title);
    // Needed before addLogo, which converts both pictures with the window's colour map.
    window->setColormap(layout.colours("mat0"));
    window->setScreenPosition(position, Units::Points);
    window->setPageSetup({QPageLayout::Landscape, QPageSize::A4});
    return window;
}

// A label inside the axes box: white behind Times italic.
void addBoxLabel(platform::Figure& window, const QString& text, Rect rect, double size) {
    auto* label = new QLabel(text);
    label->setObjectName("StaticText1");
    label->setFont(boxLabelStyle(size).font());
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
    // The white fill keeps grid lines and curves from running through the letters.
    label->setAutoFillBackground(true);
    window.place(label, rect, Units::Normalized);
}

// Axes with a white box, black axis lines and grid lines.
platform::Axes* addPlotAxes(platform::Figure& window, const QString& tag, Rect rect) {
    platform::Axes* axes = window.addAxes(tag, rect, Units::Normalized);
    axes->setTickFont(TextStyle{"Times", 8}.font());
    axes->setGrid(true);
    return axes;
}

// The logo area: first the layout file's picture, then "logo_plot.bmp" stretched over it.
void addLogo(platform::Figure& window, const platform::LayoutFile& layout,
             const std::string& firstPicture, const std::filesystem::path& folder) {
    platform::Axes* logo = window.addAxes("Axes1", logoPosition, Units::Normalized, false);
    // Units of one picture pixel for 167 by 78. The second picture is drawn into the same limits,
    // whatever its own size.
    logo->setLimits(0.5, 167.5, 0.5, 78.5);
    logo->setYReversed(true);
    logo->showImage(layout.picture(firstPicture, window.colormap()));
    // Shows the window with the first picture before the bitmap file is read, so everything else
    // must have been added by now.
    window.show();
    logo->showImage(platform::bitmapForWindow(platform::readBitmap(folder / "logo_plot.bmp"),
                                              window.colormap()));
}

// What differs between the left and right turn windows; all other positions, limits and labels are
// fixed in turnWindow.
struct TurnLayout {
    const char* layoutName;
    const char* title;
    const char* tagSuffix;
    Rect compressionLabel;
    double compressionLabelSize;
};

TurnWindowAxes turnWindow(platform::Figures& figures, const std::filesystem::path& folder,
                          const TurnLayout& turn) {
    const platform::LayoutFile layout(folder, turn.layoutName);
    platform::Figure* window = newPlotWindow(figures, turn.title, layout);
    // Appended to the tags, giving "plotwindow_lht" and "plotwindow_rht", so the same part can be
    // told apart between the windows.
    const QString suffix = turn.tagSuffix;

    platform::Axes* legend =
        window->addAxes("ID" + suffix, {0.73, 0.08, 0.25, 0.88}, Units::Normalized, false);
    legend->setLegendLayout(legendSmallestPixels);

    platform::Axes* force = addPlotAxes(*window, "plotwindow" + suffix, {0.08, 0.375, 0.65, 0.585});
    // The starting range agrees with the initial texts of the main window's limit fields: 0 to 10
    // and -500 to 500.
    force->setLimits(0, 10, -500, 500);
    force->setTitle(turn.title, plotLabelStyle());
    force->setYLabel("Force (lbs)", plotLabelStyle());

    addBoxLabel(*window, "Compression", turn.compressionLabel, turn.compressionLabelSize);

    // Written as pixels of a 768 by 477 window: 61 / 768 = 0.079, close to the 0.08 left edge of
    // the force plot above it.
    platform::Axes* balance = addPlotAxes(*window, "balance" + suffix,
                                          {61 / 768.0, 38 / 477.0, 500 / 768.0, 119 / 477.0});
    // The velocity range matches the force plot, and the vertical axis is a percentage from 0 to
    // 100.
    balance->setLimits(0, 10, 0, 100);
    balance->setXLabel("Velocity (inches/s)", plotLabelStyle());
    balance->setYLabel("% Front", plotLabelStyle());

    addBoxLabel(*window, "Rebound", {65 / 768.0, 184 / 477.0, 64 / 768.0, 14 / 477.0}, 8);
    addLogo(*window, layout, "mat5", folder);
    return {*window, *force, *balance, *legend};
}

}  // namespace

ComparisonWindowAxes plotfigure(platform::Figures& figures, const std::filesystem::path& folder) {
    const platform::LayoutFile layout(folder, "plotfigure");
    platform::Figure* window =
        newPlotWindow(figures, "Damper Curve Comparison", layout, comparisonWindowPosition);

    // These are fractions of 768 by 477 as well: 52/768, 50/477, 499/768 and 396/477. Being
    // relative, they stretch with the wider comparison window.
    platform::Axes* plot = addPlotAxes(
        *window, "plotwindow",
        {0.06770833333333333, 0.1048218029350105, 0.6497395833333333, 0.8301886792452831});
    plot->setLimits(0, 10, -500, 500);
    plot->setXLabel("Velocity (inches/s)", plotLabelStyle());
    plot->setYLabel("Force (lbs)", plotLabelStyle());
    plot->setTitle("Damper Curve Comparison", plotLabelStyle());

    // Asks for four numbers, which the next statement uses by index as the panel's rectangle.
    const std::vector<double> legend = layout.numbers("mat3", 4);
    platform::Axes* legendPanel = window->addAxes(
        "ID", {legend[0], legend[1], legend[2], legend[3]}, Units::Normalized, false);
    legendPanel->setLegendLayout(legendSmallestPixels);

    addBoxLabel(*window, "Compression",
                {0.07552083333333333, 0.8867924528301887, 0.08203125, 0.03144654088050315}, 8);
    addBoxLabel(*window, "Rebound",
                {0.07682291666666666, 0.1257861635220126, 0.06119791666666666, 0.02515723270440252},
                8);
    // The first picture is "mat6" in this layout, where the turn windows use "mat5".
    addLogo(*window, layout, "mat6", folder);
    return {*window, *plot, *legendPanel};
}

// Gives the "Compression" label a slightly larger box, set a little lower, than in rht: 69 by 17
// at 438 against 64 by 14 at 441.
TurnWindowAxes lht(platform::Figures& figures, const std::filesystem::path& folder) {
    return turnWindow(
        figures, folder,
        {"lht", "Left Hand Turn", "_lht", {65 / 768.0, 438 / 477.0, 69 / 768.0, 17 / 477.0}, 8});
}

TurnWindowAxes rht(platform::Figures& figures, const std::filesystem::path& folder) {
    return turnWindow(
        figures, folder,
        {"rht", "Right Hand Turn", "_rht", {65 / 768.0, 441 / 477.0, 64 / 768.0, 14 / 477.0}, 8});
}

}  // namespace kav
