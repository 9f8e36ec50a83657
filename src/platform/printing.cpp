#include "platform/printing.h"

#include <QPdfWriter>

#include "core/error.h"

namespace kav::platform {

void renderOnPage(QPainter& painter, QPagedPaintDevice& device, QWidget& window,
                  PagePlacement placement) {
    renderOnPage(painter, device.pageLayout().paintRectPixels(device.logicalDpiX()), window,
                 placement);
}

void renderOnPage(QPainter& painter, const QRect& page, QWidget& window, PagePlacement placement) {
    const QRectF target(page.width() * placement.left,
                        page.height() * (1.0 - placement.bottom - placement.height),
                        page.width() * placement.width, page.height() * placement.height);
    const QSize size = window.size();
    if (size.isEmpty()) {
        return;
    }
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    window.render(&painter, QPoint(), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.restore();
}

void printToPdf(Figure& window, PagePlacement placement, const std::filesystem::path& file) {
    QPdfWriter writer(QString::fromStdString(file.string()));
    writer.setPageSize(QPageSize(window.pageSetup().paper));
    writer.setPageOrientation(window.pageSetup().orientation);
    writer.setResolution(150);
    QPainter painter;
    if (!painter.begin(&writer)) {
        throw Error("Could not write the PDF file " + file.string() + ".");
    }
    renderOnPage(painter, writer, window, placement);
    painter.end();
}

}  // namespace kav::platform
