#pragma once

// Colours, line styles and text styles as the drawing code names them.

#include <QColor>
#include <QFont>
#include <QString>
#include <string_view>
#include <vector>

namespace kav::platform {

// A colour as red, green and blue fractions from 0 to 1.
struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;

    QColor toQColor() const { return QColor::fromRgbF(float(r), float(g), float(b)); }
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A colour map: rows of RGB fractions, as the layout files store them.
using Colormap = std::vector<Rgb>;

// The panel colour of every window of the program.
inline constexpr Rgb panelColour{0.650980392156863, 0.635294117647059, 0.549019607843137};

enum class LineStyle { Solid, Dashed, DashDot };

struct LineSpec {
    Rgb color;
    LineStyle style = LineStyle::Solid;
    // The pen's width in pixels; 0 is the thinnest line the screen or page can draw.
    double width = 0;

    // The short forms used by the drawing code: a colour letter (b, k, w, r, g) followed by
    // an optional style ("-", "--", "-."), e.g. "b--", "k--", "w".
    static LineSpec parse(std::string_view code);
};

// How a text is drawn: font, which point of the text sits on its position, and its colour.
struct TextStyle {
    QString family = "Times";
    double pointSize = 10.0;
    bool italic = false;
    QFont::Weight weight = QFont::Normal;
    // Anchor: horizontal part (left/centre/right) and vertical part (top/centre/bottom).
    Qt::Alignment anchor = Qt::AlignLeft | Qt::AlignVCenter;
    Rgb color{0, 0, 0};

    QFont font() const;
};

}  // namespace kav::platform
