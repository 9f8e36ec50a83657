#pragma once

// Pictures for the logo areas: BMP files, and images of colour indices shown through a
// window's colour map.

#include <QImage>
#include <cstddef>
#include <filesystem>
#include <vector>

#include "platform/graphics.h"

namespace kav::platform {

// Reads a BMP file. Throws kav::Error naming the file when it is missing or not a bitmap.
QImage readBitmap(const std::filesystem::path& file);

// An image of `rows` x `cols` values (column-major, as MAT-files store them) shown with
// scaled colour mapping: the smallest value takes the first colour of the map, the largest
// the last, and the values between are spread evenly over the map.
QImage scaledColourImage(const std::vector<double>& values, std::size_t rows, std::size_t cols,
                         const Colormap& colormap);

// A bitmap as a window shows it: a bitmap of colour indices (with a palette) is shown through
// the window's colour map with scaled colour mapping; a true-colour bitmap as it is.
QImage bitmapForWindow(const QImage& bitmap, const Colormap& colormap);

}  // namespace kav::platform
