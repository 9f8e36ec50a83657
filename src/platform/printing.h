#pragma once

// Windows on paper: each window on its own page at its place on the page, painted as vector
// graphics (plots through their own painter, texts as text) on white paper; the window's panel
// colour is not printed.

#include <QPagedPaintDevice>
#include <QPainter>
#include <filesystem>
#include <vector>

#include "platform/figure.h"
#include "platform/user_interface.h"

namespace kav::platform {

// The paper of `device` as `window`'s page set-up asks (size and orientation).
void setPageOf(QPagedPaintDevice& device, const Figure& window);

// Paints the pages onto `device`, which `painter` paints on, starting a new page for every
// window after the first.
void printPages(QPainter& painter, QPagedPaintDevice& device, const std::vector<PrintPage>& pages);

// Whether the window's pictures (the logos) are painted with it. A report leaves them out: it
// holds vector graphics only.
enum class Pictures { Painted, LeftOut };

// Paints the window's contents (not its background) in its own pixel coordinates, later ones
// over earlier ones: axes and labels as vector graphics with their texts as text.
void paintWindow(QPainter& painter, Figure& window, Pictures pictures = Pictures::Painted);

// Paints `window` onto a page whose printable area is `page` in the painter's coordinates, at
// `placement`, stretched to fill it.
void renderOnPage(QPainter& painter, const QRect& page, Figure& window, PagePlacement placement);

// Prints the pages into a PDF file, one page per window.
void printToPdf(const std::vector<PrintPage>& pages, const std::filesystem::path& file);

}  // namespace kav::platform
