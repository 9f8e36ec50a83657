/*
 * Turns short line codes into a colour and a pen style, and text styles into fonts. A code's first
 * character gives the colour and the rest the style; an unknown part throws Error instead of
 * falling back to a default.
 */
#include "platform/graphics.h"

#include <string>

#include "core/error.h"

namespace kav::platform {

LineSpec LineSpec::parse(std::string_view code) {
    if (code.empty()) {
        throw Error("A line style needs a colour letter.");
    }
    LineSpec out;
    switch (code.front()) {
        case 'b':
            out.color = {0, 0, 1};
            break;
        case 'k':
            out.color = {0, 0, 0};
            break;
        case 'w':
            out.color = {1, 1, 1};
            break;
        case 'r':
            out.color = {1, 0, 0};
            break;
        case 'g':
            out.color = {0, 1, 0};
            break;
        default:
            throw Error("Unknown line colour '" + std::string(code.substr(0, 1)) + "'.");
    }
    // A single letter leaves an empty rest, which means solid; "k-." gives black with DashDot. The
    // width stays 0, as the code has no place for it.
    const std::string_view style = code.substr(1);
    if (style.empty() || style == "-") {
        out.style = LineStyle::Solid;
    } else if (style == "--") {
        out.style = LineStyle::Dashed;
    } else if (style == "-.") {
        out.style = LineStyle::DashDot;
    } else {
        throw Error("Unknown line style '" + std::string(style) + "'.");
    }
    return out;
}

QFont TextStyle::font() const {
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setItalic(italic);
    f.setWeight(weight);
    return f;
}

}  // namespace kav::platform
