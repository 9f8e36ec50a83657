/*
 * Draws windows onto paged devices. printToPdf opens a PDF writer and hands it to printPages,
 * which starts the pages and calls renderOnPage for each; that maps the window's pixels to its
 * place on the paper and lets paintWindow draw the contents one by one. The caller of printPages
 * sets up the first page with setPageOf before the painter begins, because printPages does so only
 * for the later ones.
 */
#include "platform/printing.h"

#include <QLabel>
#include <QPdfWriter>
#include <cmath>

#include "core/error.h"
#include "core/message_text.h"
#include "platform/axes.h"

namespace kav::platform {

namespace {

// A label as text in its font, on its own ground where it has one.
void paintLabel(QPainter& painter, const QLabel& label, const QRectF& box) {
    if (label.autoFillBackground()) {
        painter.fillRect(box, label.palette().color(QPalette::Window));
    }
    // The font at its size on the screen, so that it scales with the rest of the window.
    QFont font = label.font();
    // 9 points on a 96 dpi screen give 9 * 96 / 72 = 12 pixels. A size left in points would be
    // resolved at the resolution of the paper and then scaled a second time by renderOnPage. The
    // lower bound of 1 is there because Qt accepts only pixel sizes above zero.
    font.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * label.logicalDpiY() / 72))));
    painter.setFont(font);
    painter.setPen(label.palette().color(QPalette::WindowText));
    painter.drawText(box, int(label.alignment()), label.text());
}

}  // namespace

void paintWindow(QPainter& painter, Figure& window, Pictures pictures) {
    for (QWidget* w : window.contents()) {
        // isHidden is true for widgets hidden explicitly, so the contents of a window that was
        // never shown are still painted.
        if (w->isHidden()) {
            continue;
        }
        const QRectF box(w->geometry());
        if (auto* axes = qobject_cast<Axes*>(w)) {
            if (pictures == Pictures::LeftOut && axes->hasImage()) {
                continue;
            }
            axes->paintVector(painter, box);
        } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
            paintLabel(painter, *label, box);
        } else {
            // Anything else (a button on a sheet) as it looks on the screen.
            painter.save();
            // Moves the origin to the widget's corner, as it is rendered at (0, 0); the restore
            // below brings back window coordinates for the next widget.
            painter.translate(box.topLeft());
            w->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter.restore();
        }
    }
}

void setPageOf(QPagedPaintDevice& device, const Figure& window) {
    device.setPageSize(QPageSize(window.pageSetup().paper));
    device.setPageOrientation(window.pageSetup().orientation);
}

void printPages(QPainter& painter, QPagedPaintDevice& device, const std::vector<PrintPage>& pages) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // A new page takes the set-up in force when it starts, so this has to come before
            // newPage.
            setPageOf(device, *pages[i].window);
            device.newPage();
        }
        renderOnPage(painter, device.pageLayout().paintRectPixels(device.logicalDpiX()),
                     *pages[i].window, pages[i].placement);
    }
}

void renderOnPage(QPainter& painter, const QRect& page, Figure& window, PagePlacement placement) {
    // Placement is in fractions of the page with bottom measured upwards, while the painter's y
    // grows downwards. On a page 1000 high, bottom 0.1 and height 0.3 put the top edge at 1000 *
    // (1 - 0.1 - 0.3) = 600.
    const QRectF target(page.width() * placement.left,
                        page.height() * (1.0 - placement.bottom - placement.height),
                        page.width() * placement.width, page.height() * placement.height);
    // A window without width or height would make the scale below divide by zero; its page stays
    // blank.
    const QSize size = window.size();
    if (size.isEmpty()) {
        return;
    }
    painter.save();
    painter.translate(target.topLeft());
    // The two factors are independent: a 500 x 400 window on a 1500 x 800 target is scaled by 3
    // across and by 2 down.
    painter.scale(target.width() / size.width(), target.height() / size.height());
    paintWindow(painter, window);
    painter.restore();
}

void printToPdf(const std::vector<PrintPage>& pages, const std::filesystem::path& file) {
    // Without pages no file is created, and front() below needs at least one.
    if (pages.empty()) {
        return;
    }
    QPdfWriter writer(QString::fromStdString(file.string()));
    setPageOf(writer, *pages.front().window);
    writer.setResolution(600);
    QPainter painter;
    if (!painter.begin(&writer)) {
        throw Error("Could not write the PDF file " + shownPath(file) + ".");
    }
    printPages(painter, writer, pages);
    painter.end();
}

}  // namespace kav::platform
