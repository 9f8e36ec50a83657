#include "platform/window_image.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>

#include "core/error.h"
#include "core/message_text.h"
#include "core/whole_file.h"
#include "platform/geometry_clip.h"
#include "platform/printing.h"

namespace kav::platform {

namespace {

// The window's background and contents in its own pixel coordinates.
void paintWholeWindow(QPainter& painter, Figure& window) {
    painter.fillRect(QRect(QPoint(), window.size()), window.background().toQColor());
    paintWindow(painter, window);
}

void writePng(QIODevice& out, Figure& window) {
    QImageWriter writer(&out, "png");
    // Light compression: the file is about 6 % larger than at the default and takes a fifth
    // less time to encode.
    writer.setQuality(70);
    if (!writer.write(windowPicture(window))) {
        throw Error(writer.errorString().toStdString());
    }
}

void writeSvg(QIODevice& out, Figure& window) {
    QSvgGenerator svg;
    svg.setOutputDevice(&out);
    svg.setSize(window.size());
    svg.setViewBox(QRect(QPoint(), window.size()));
    svg.setResolution(window.logicalDpiX());
    svg.setTitle(window.windowTitle());
    QPainter svgPainter;
    if (!svgPainter.begin(&svg)) {
        throw Error("the SVG picture could not be started");
    }
    // The generator keeps no clip: the plots' lines are cut at their boxes before they reach
    // it, as the screen, PNG and PDF cut them.
    GeometryClipDevice clipped(svgPainter);
    QPainter painter;
    if (!painter.begin(&clipped)) {
        throw Error("the SVG picture could not be started");
    }
    paintWholeWindow(painter, window);
    painter.end();
    svgPainter.end();
}

// One page of the window's size, one page pixel to one window pixel.
void writePdf(QIODevice& out, Figure& window) {
    const int dpi = window.logicalDpiX();
    const QSizeF points = QSizeF(window.size()) * 72.0 / dpi;
    const bool wide = points.width() > points.height();
    const QPageSize page(wide ? points.transposed() : points, QPageSize::Point, QString(),
                         QPageSize::ExactMatch);
    QPdfWriter pdf(&out);
    pdf.setTitle(window.windowTitle());
    pdf.setCreator("kavplm");
    pdf.setPageLayout(
        QPageLayout(page, wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    pdf.setResolution(dpi);
    QPainter painter;
    if (!painter.begin(&pdf)) {
        throw Error("the PDF page could not be started");
    }
    paintWholeWindow(painter, window);
    painter.end();
}

// The file's bytes, made in memory: written through the encoders, a short write would go
// unnoticed.
QByteArray encodedImage(Figure& window, ImageType type) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    switch (type) {
        case ImageType::Png:
            writePng(out, window);
            break;
        case ImageType::Svg:
            writeSvg(out, window);
            break;
        case ImageType::Pdf:
            writePdf(out, window);
            break;
    }
    return bytes;
}

}  // namespace

std::optional<ImageType> imageTypeOf(const std::filesystem::path& file) {
    const QString extension = QString::fromStdString(file.extension().string()).toLower();
    if (extension == ".png") {
        return ImageType::Png;
    }
    if (extension == ".svg") {
        return ImageType::Svg;
    }
    if (extension == ".pdf") {
        return ImageType::Pdf;
    }
    return std::nullopt;
}

QImage windowPicture(Figure& window) {
    QImage image(window.size() * pictureScale, QImage::Format_RGB32);
    const double dotsPerMetre = window.logicalDpiX() * pictureScale / 0.0254;
    image.setDotsPerMeterX(int(std::lround(dotsPerMetre)));
    image.setDotsPerMeterY(int(std::lround(dotsPerMetre)));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.scale(pictureScale, pictureScale);
    paintWholeWindow(painter, window);
    painter.end();
    return image;
}

void saveWindowImage(Figure& window, const std::filesystem::path& file) {
    const std::string what =
        "The picture of the window \"" + window.windowTitle().toStdString() + "\"";
    const std::optional<ImageType> type = imageTypeOf(file);
    if (!type) {
        throw Error(what + " could not be saved to \"" + shownPath(file) +
                    "\": the file name must end in .png, .svg or .pdf.");
    }
    QByteArray bytes;
    try {
        bytes = encodedImage(window, *type);
    } catch (const Error& e) {
        throw Error(what + " could not be made: " + e.what() + ".");
    }
    replaceFileWithBytes(file, std::string_view(bytes.constData(), std::size_t(bytes.size())),
                         what);
}

}  // namespace kav::platform
