/*
 * Reads BMP files and turns grids of numbers into pictures through a colour map. An indexed bitmap
 * goes the same way: its palette indices are copied into a column-major grid, which is then scaled
 * and coloured like other values.
 */
#include "platform/bitmap.h"

#include <QImageReader>
#include <algorithm>
#include <cmath>

#include "core/error.h"
#include "core/message_text.h"

namespace kav::platform {

namespace {

// Row of the colour map for value v between lo and hi.
std::size_t mapRow(double v, double lo, double hi, std::size_t rows) {
    // Equal values leave no range to divide by, so they take the first colour.
    if (!(hi > lo)) {
        return 0;
    }
    // With 64 rows and values from 0 to 10, 5 gives row 32; 10 gives 64, which the clamp brings
    // back to 63.
    const double scaled = std::floor((v - lo) / (hi - lo) * double(rows));
    return std::size_t(std::clamp(scaled, 0.0, double(rows - 1)));
}

}  // namespace

QImage readBitmap(const std::filesystem::path& file) {
    QImageReader reader(QString::fromStdString(file.string()), "bmp");
    QImage image = reader.read();
    if (image.isNull()) {
        throw Error("The bitmap " + shownPath(file) +
                    " could not be read: " + reader.errorString().toStdString() + ".");
    }
    return image;
}

QImage scaledColourImage(const std::vector<double>& values, std::size_t rows, std::size_t cols,
                         const Colormap& colormap) {
    QImage image(int(cols), int(rows), QImage::Format_RGB32);
    // Checked before the range is taken, which would otherwise run past the end of a short vector.
    if (values.size() < rows * cols || colormap.empty()) {
        image.fill(Qt::white);
        return image;
    }
    const auto [lo, hi] = std::minmax_element(values.begin(), values.begin() + long(rows * cols));
    for (std::size_t c = 0; c < cols; ++c) {
        for (std::size_t r = 0; r < rows; ++r) {
            const Rgb& colour = colormap[mapRow(values[c * rows + r], *lo, *hi, colormap.size())];
            image.setPixelColor(int(c), int(r), colour.toQColor());
        }
    }
    return image;
}

QImage bitmapForWindow(const QImage& bitmap, const Colormap& colormap) {
    if (bitmap.format() != QImage::Format_Indexed8 || colormap.empty()) {
        return bitmap;
    }
    const std::size_t rows = std::size_t(bitmap.height());
    const std::size_t cols = std::size_t(bitmap.width());
    std::vector<double> indices(rows * cols);
    for (std::size_t c = 0; c < cols; ++c) {
        for (std::size_t r = 0; r < rows; ++r) {
            // The index, not the palette's colour: indices 0 to 3 over a 64-colour map land on
            // rows 0, 21, 42 and 63.
            indices[c * rows + r] = bitmap.pixelIndex(int(c), int(r));
        }
    }
    return scaledColourImage(indices, rows, cols, colormap);
}

}  // namespace kav::platform
