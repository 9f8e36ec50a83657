#pragma once

// A window as a picture for a report: the whole window as it shows it, its panel colour
// included, as a PNG image at twice its pixels or as vector graphics in SVG or PDF (plots
// through their own painter, texts as text).

#include <QImage>
#include <filesystem>
#include <optional>

#include "platform/figure.h"

namespace kav::platform {

enum class ImageType { Png, Svg, Pdf };

// The type that a file name's extension asks for (".png", ".svg", ".pdf", in any case); none
// for another extension.
std::optional<ImageType> imageTypeOf(const std::filesystem::path& file);

// PNG pictures have twice the window's pixels in each direction and say so in their
// resolution: shown at the window's size in a report they are sharp on paper.
inline constexpr int pictureScale = 2;

// The window painted into an opaque image of `pictureScale` times its pixels.
QImage windowPicture(Figure& window);

// Writes the window's picture to `file` in the type its extension asks for. The picture goes
// into a temporary file in the same folder that then replaces `file`, so that a failure leaves
// an existing file as it was. Throws kav::Error naming the file and the reason.
void saveWindowImage(Figure& window, const std::filesystem::path& file);

}  // namespace kav::platform
