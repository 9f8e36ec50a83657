/*
 * Builds a report as a PDF in memory and then puts it on disk in one step. writeReport calls
 * reportBytes, which lays out each page the same way: paintHeading draws the top part and returns
 * where the body starts, then paintWindowInto or paintText fills the rest. Because the file is
 * touched only after all pages have succeeded, an error while painting leaves the disk as it was.
 * Coordinates are points from the paper's top left corner.
 */
#include "platform/report_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <algorithm>
#include <string_view>

#include "core/error.h"
#include "core/whole_file.h"
#include "platform/printing.h"

namespace kav::platform {

namespace {

// Points: the writer's unit is one point, so fonts and margins read as on paper.
constexpr int pointsPerInch = 72;
constexpr double margin = 36;  // half an inch
// Used twice in the heading: between the rule and the title, and between the title and the body.
constexpr double gap = 8;

QFont reportFont(double points, bool bold) {
    QFont font("DejaVu Sans");
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The header line and the title; returns the top of what is below them.
double paintHeading(QPainter& painter, const QRectF& area, const ReportHeader& header,
                    const QString& title) {
    painter.setPen(Qt::black);
    painter.setFont(reportFont(8, false));
    const double headerHeight = painter.fontMetrics().height();
    const QRectF headerLine(area.left(), area.top(), area.width(), headerHeight);
    painter.drawText(headerLine, Qt::AlignLeft | Qt::AlignVCenter, header.left);
    painter.drawText(headerLine, Qt::AlignRight | Qt::AlignVCenter, header.right);
    const double rule = headerLine.bottom() + 2;
    painter.drawLine(QPointF(area.left(), rule), QPointF(area.right(), rule));

    painter.setFont(reportFont(14, true));
    const double titleHeight = painter.fontMetrics().height();
    const QRectF titleLine(area.left(), rule + gap, area.width(), titleHeight);
    painter.drawText(titleLine, Qt::AlignLeft | Qt::AlignVCenter, title);
    return titleLine.bottom() + gap;
}

// The window scaled evenly into `box`, at its top left, its proportions kept.
void paintWindowInto(QPainter& painter, Figure& window, const QRectF& box) {
    const QSize size = window.size();
    if (size.isEmpty()) {
        return;
    }
    // The smaller factor makes both sides fit: a 1440 x 900 window in a 720 x 480 box gets
    // min(0.5, 0.533) = 0.5 and covers 720 x 450. Small windows are enlarged by the same rule.
    const double scale = std::min(box.width() / size.width(), box.height() / size.height());
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(scale, scale);
    // Given in window pixels, as the scale is already set; it cuts off contents that reach beyond
    // the window's edge. The restore below removes it again.
    painter.setClipRect(QRectF(QPointF(), QSizeF(size)));
    paintWindow(painter, window, Pictures::LeftOut);
    painter.restore();
}

void paintText(QPainter& painter, QPagedPaintDevice& device, const QString& html,
               const QRectF& box) {
    QTextDocument document;
    // Makes the layout measure text at the PDF's resolution instead of the screen's, so that line
    // breaks and sizes match what is drawn.
    document.documentLayout()->setPaintDevice(&device);
    document.setDefaultFont(reportFont(8, false));
    document.setHtml(html);
    document.setTextWidth(box.width());
    painter.save();
    painter.translate(box.topLeft());
    // The rectangle clips: text that runs below the box is not drawn and does not continue on
    // another page, so each ReportPage has to fit one sheet.
    document.drawContents(&painter, QRectF(QPointF(), box.size()));
    painter.restore();
}

QByteArray reportBytes(const ReportHeader& header, const std::vector<ReportPage>& pages,
                       const QPageSize& size) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&out);
    pdf.setCreator("kavplm");
    pdf.setTitle(pages.empty() ? QString() : pages.front().title);
    pdf.setResolution(pointsPerInch);
    // No margins here, so that the painter's origin is the corner of the paper; the margin is
    // taken off in area instead. The layout has to be set before the painter begins the first
    // page.
    pdf.setPageLayout(QPageLayout(size, QPageLayout::Landscape, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&pdf)) {
        throw Error("the PDF file could not be started");
    }
    const QRectF paper(QPointF(), pdf.pageLayout().fullRectPoints().size());
    // Letter in landscape is 792 x 612 points, which leaves an area of 720 x 540 starting at (36,
    // 36).
    const QRectF area = paper.adjusted(margin, margin, -margin, -margin);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The painter's begin has already opened the first page. An empty list skips the loop and
        // gives a PDF with one blank page.
        if (i > 0 && !pdf.newPage()) {
            throw Error("a new page could not be started");
        }
        const ReportPage& page = pages[i];
        const double top = paintHeading(painter, area, header, page.title);
        const QRectF body(area.left(), top, area.width(), area.bottom() - top);
        // A window takes precedence: html is ignored when both are set.
        if (page.window != nullptr) {
            paintWindowInto(painter, *page.window, body);
        } else {
            paintText(painter, pdf, page.html, body);
        }
    }
    // Writes the closing part of the PDF into the buffer; bytes is complete only after this.
    painter.end();
    return bytes;
}

}  // namespace

QPageSize reportPageSize(const QLocale& locale) {
    // Only the US system selects Letter; a locale with the UK imperial system gets A4.
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                             : QPageSize::A4);
}

void writeReport(const std::filesystem::path& file, const ReportHeader& header,
                 const std::vector<ReportPage>& pages, const QPageSize& size) {
    QByteArray bytes;
    try {
        bytes = reportBytes(header, pages, size);
    } catch (const Error& e) {
        // The errors thrown in reportBytes are sentence fragments without a full stop because they
        // are completed here: "The report could not be made: the PDF file could not be started."
        throw Error("The report could not be made: " + std::string(e.what()) + ".");
    }
    // The length is passed explicitly because PDF data can contain zero bytes, at which a plain C
    // string would end. Errors from this call are outside the try and pass on unchanged.
    replaceFileWithBytes(file, std::string_view(bytes.constData(), std::size_t(bytes.size())),
                         "The report");
}

}  // namespace kav::platform
