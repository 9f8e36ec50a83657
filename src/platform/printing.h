#pragma once

#include <QPagedPaintDevice>
#include <QPainter>
#include <filesystem>

#include "platform/figure.h"
#include "platform/user_interface.h"

namespace kav::platform {

// Draws `window` onto the page of `painter`'s device at `placement`, stretched to fill it.
void renderOnPage(QPainter& painter, QPagedPaintDevice& device, QWidget& window,
                  PagePlacement placement);
// The same onto a page whose printable area is `page` in the painter's coordinates (a
// picture of a page, for checking what goes on paper).
void renderOnPage(QPainter& painter, const QRect& page, QWidget& window, PagePlacement placement);

// Prints `window` with its page set-up into a PDF file.
void printToPdf(Figure& window, PagePlacement placement, const std::filesystem::path& file);

}  // namespace kav::platform
