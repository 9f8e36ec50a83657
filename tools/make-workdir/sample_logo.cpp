#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "make-workdir/sample_data.h"

namespace kav::sample {

namespace {

struct Colour {
    double r, g, b;
};

// The logo is drawn in a design box 100 wide and 45 high (y down), scaled to fit the
// picture and centred.
struct Point {
    double x, y;
};

// A stroke: a straight segment, or a ring around `a` of radius `radius` when that is set.
struct Stroke {
    Point a, b;
    double width;
    Colour colour;
    double radius = 0.0;
};

constexpr Colour background{30, 30, 34};
constexpr Colour lightGrey{240, 240, 240};
constexpr Colour steel{200, 203, 210};
constexpr Colour bodyGrey{112, 116, 128};
constexpr Colour orange{248, 190, 44};

double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double distanceTo(const Stroke& s, Point p) {
    if (s.radius > 0) {
        return std::fabs(std::hypot(p.x - s.a.x, p.y - s.a.y) - s.radius);
    }
    return distanceToSegment(p, s.a, s.b);
}

// A coil-over damper on the left, the letters KAV on the right, an orange line under them.
std::vector<Stroke> strokes() {
    std::vector<Stroke> s{
        {{20, 18}, {20, 38}, 9.0, bodyGrey},        // damper body
        {{20, 7.5}, {20, 18}, 1.8, steel},          // shaft
        {{20, 5}, {20, 5}, 1.4, steel, 2.5},        // top eye
        {{20, 40.5}, {20, 40.5}, 1.4, steel, 2.5},  // bottom eye
        {{11, 10}, {29, 10}, 1.8, steel},           // upper spring perch
        {{11, 36}, {29, 36}, 1.8, steel},           // lower spring perch
        {{45, 9}, {45, 33}, 4.5, lightGrey},        // K
        {{57, 9}, {46.5, 21}, 4.5, lightGrey},
        {{49.5, 19}, {58, 33}, 4.5, lightGrey},
        {{61.5, 33}, {69, 9}, 4.5, lightGrey},  // A
        {{69, 9}, {76.5, 33}, 4.5, lightGrey},
        {{64.5, 25}, {73.5, 25}, 3.5, lightGrey},
        {{80, 9}, {87.5, 33}, 4.5, lightGrey},  // V
        {{87.5, 33}, {95, 9}, 4.5, lightGrey},
        {{43, 39.5}, {96, 39.5}, 2.0, orange},  // underline
    };
    // The spring: a zigzag between the perches, drawn over the body.
    for (int i = 0; i < 10; ++i) {
        const double y0 = 10 + 2.6 * i;
        s.push_back(
            {{i % 2 == 0 ? 13.0 : 27.0, y0}, {i % 2 == 0 ? 27.0 : 13.0, y0 + 2.6}, 1.6, orange});
    }
    return s;
}

}  // namespace

Image logo(int width, int height) {
    const double scale = std::min(width / 100.0, height / 45.0);
    const double left = (width - 100.0 * scale) / 2;
    const double top = (height - 45.0 * scale) / 2;
    const std::vector<Stroke> all = strokes();
    Image image{width, height, {}};
    image.rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Point p{(x + 0.5 - left) / scale, (y + 0.5 - top) / scale};
            Colour c = background;
            for (const Stroke& s : all) {
                // Coverage of the pixel, in pixels: a soft edge one pixel wide.
                const double edge = (s.width / 2 - distanceTo(s, p)) * scale + 0.5;
                const double alpha = std::clamp(edge, 0.0, 1.0);
                c = {c.r + alpha * (s.colour.r - c.r), c.g + alpha * (s.colour.g - c.g),
                     c.b + alpha * (s.colour.b - c.b)};
            }
            for (double channel : {c.r, c.g, c.b}) {
                image.rgb.push_back(static_cast<std::uint8_t>(std::lround(channel)));
            }
        }
    }
    return image;
}

namespace {

void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

std::vector<std::uint8_t> bmpBytes(const Image& image) {
    const auto width = static_cast<std::uint32_t>(image.width);
    const auto height = static_cast<std::uint32_t>(image.height);
    const std::uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = rowBytes * height;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put(out, 54 + pixelBytes, 4);  // file size
    put(out, 0, 4);                // reserved
    put(out, 54, 4);               // offset of the pixels
    put(out, 40, 4);               // BITMAPINFOHEADER
    put(out, width, 4);
    put(out, height, 4);  // positive: rows from the bottom
    put(out, 1, 2);       // planes
    put(out, 24, 2);      // bits per pixel
    put(out, 0, 4);       // no compression
    put(out, pixelBytes, 4);
    put(out, 2835, 4);  // 72 dots per inch
    put(out, 2835, 4);
    put(out, 0, 4);
    put(out, 0, 4);
    for (std::uint32_t row = height; row-- > 0;) {
        const std::size_t start = static_cast<std::size_t>(row) * width * 3;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t i = start + static_cast<std::size_t>(x) * 3;
            out.push_back(image.rgb[i + 2]);  // blue, green, red
            out.push_back(image.rgb[i + 1]);
            out.push_back(image.rgb[i]);
        }
        out.resize(out.size() + (rowBytes - width * 3), 0);
    }
    return out;
}

}  // namespace kav::sample
