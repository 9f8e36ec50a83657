// make-icon SIZE FILE: draws the program's icon, SIZE x SIZE pixels, into the PNG file FILE.
// The icon is a damper's force-velocity diagram: the compression branch rising from the
// origin and the stiffer rebound branch falling below it, in the main window's colours.
// Drawn without any graphics library: each shape is a signed distance, and a pixel is
// covered by the part of it inside the shape (smooth edges at any size).

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The icon is drawn on a 256-unit square, scaled to the size asked for.
constexpr double design = 256;

struct Point {
    double x = 0;
    double y = 0;
};

struct Colour {
    double r, g, b;  // 0 to 1
};
constexpr Colour black{0, 0, 0};
constexpr Colour white{1, 1, 1};
constexpr Colour labelBlue{0, 90 / 255.0, 171 / 255.0};
constexpr Colour accentOrange{248 / 255.0, 190 / 255.0, 44 / 255.0};
constexpr Colour gridBlue{60 / 255.0, 130 / 255.0, 200 / 255.0};

// A shape: the signed distance from a point to its edge, negative inside.
using Shape = std::function<double(Point)>;

Shape roundedSquare(double left, double side, double radius) {
    return [=](Point p) {
        const double half = side / 2;
        const double qx = std::abs(p.x - left - half) - (half - radius);
        const double qy = std::abs(p.y - left - half) - (half - radius);
        const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
        return outside + std::min(std::max(qx, qy), 0.0) - radius;
    };
}

double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// A line through `points` of the given width with round ends.
Shape stroke(std::vector<Point> points, double width) {
    return [points = std::move(points), width](Point p) {
        double d = INFINITY;
        for (std::size_t i = 1; i < points.size(); ++i) {
            d = std::min(d, distanceToSegment(p, points[i - 1], points[i]));
        }
        return d - width / 2;
    };
}

// A branch of the curve: force (a fraction of the half height, up positive) of the velocity
// (0 to 1 across the plot), through the plot area from x 40 to 224 about the zero line at 128.
std::vector<Point> branch(const std::function<double(double)>& force) {
    std::vector<Point> points;
    for (int i = 0; i <= 64; ++i) {
        const double v = i / 64.0;
        points.push_back({40 + 184 * v, 128 - 92 * force(v)});
    }
    return points;
}

// Premultiplied RGBA pixels, painted shape over shape.
class Canvas {
public:
    explicit Canvas(int size) : size_(size), pixels_(std::size_t(size) * size * 4, 0.0) {}

    void fill(const Shape& shape, Colour c) {
        const double pixel = design / size_;
        for (int y = 0; y < size_; ++y) {
            for (int x = 0; x < size_; ++x) {
                const double d = shape({(x + 0.5) * pixel, (y + 0.5) * pixel});
                const double cover = std::clamp(0.5 - d / pixel, 0.0, 1.0);
                double* p = &pixels_[(std::size_t(y) * size_ + x) * 4];
                for (const double channel : {c.r, c.g, c.b, 1.0}) {
                    *p = channel * cover + *p * (1 - cover);
                    ++p;
                }
            }
        }
    }

    // Rows of straight (not premultiplied) 8-bit RGBA, each after PNG's filter byte 0.
    std::string pngRows() const {
        std::string rows;
        for (int y = 0; y < size_; ++y) {
            rows += '\0';
            for (int x = 0; x < size_; ++x) {
                const double* p = &pixels_[(std::size_t(y) * size_ + x) * 4];
                const double alpha = p[3];
                for (int i = 0; i < 4; ++i) {
                    const double v = i == 3 ? alpha : (alpha > 0 ? p[i] / alpha : 0);
                    rows += char(std::lround(std::clamp(v, 0.0, 1.0) * 255));
                }
            }
        }
        return rows;
    }

private:
    int size_;
    std::vector<double> pixels_;
};

void drawIcon(Canvas& canvas) {
    canvas.fill(roundedSquare(8, 240, 36), black);
    canvas.fill(roundedSquare(20, 216, 26), labelBlue);
    for (const double x : {86.0, 132.0, 178.0}) {
        canvas.fill(stroke({{x, 36}, {x, 220}}, 3), gridBlue);
    }
    for (const double y : {66.0, 190.0}) {
        canvas.fill(stroke({{40, y}, {224, y}}, 3), gridBlue);
    }
    canvas.fill(stroke({{40, 36}, {40, 220}}, 6), white);
    canvas.fill(stroke({{40, 128}, {224, 128}}, 6), white);
    // Digressive compression: a steep bleed part, then the shim stack opening.
    canvas.fill(
        stroke(branch([](double v) { return 0.62 * (1 - std::exp(-6 * v)) + 0.3 * v; }), 14),
        accentOrange);
    canvas.fill(
        stroke(branch([](double v) { return -(0.7 * (1 - std::exp(-5 * v)) + 0.25 * v); }), 14),
        white);
}

void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += char((v >> shift) & 0xff);
    }
}

void appendChunk(std::string& png, const std::string& type, const std::string& data) {
    put32(png, std::uint32_t(data.size()));
    const std::string body = type + data;
    png += body;
    put32(png,
          std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

std::string pngFile(int size, const std::string& rows) {
    std::string header;
    put32(header, std::uint32_t(size));
    put32(header, std::uint32_t(size));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no interlace
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(rows.data()), uLong(rows.size()), 9) != Z_OK) {
        throw std::runtime_error("the image could not be compressed");
    }
    packed.resize(packedSize);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

}  // namespace

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 1024) {
        std::cerr << "Usage: make-icon SIZE FILE\n"
                     "Draws the kavplm icon, SIZE x SIZE pixels (16 to 1024), as a PNG file.\n";
        return 2;
    }
    Canvas canvas(size);
    drawIcon(canvas);
    std::ofstream file(argv[2], std::ios::binary);
    file << pngFile(size, canvas.pngRows());
    file.close();
    if (!file) {
        std::cerr << "make-icon: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
