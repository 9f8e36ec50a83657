#pragma once

// A report as one PDF file: pages of plots and tables, each under a header line and a title.
// Everything is vector graphics with its texts as text, so that the report prints sharply at
// any size and its words can be searched and copied; the windows' logos are left out.

#include <QLocale>
#include <QPageSize>
#include <QString>
#include <filesystem>
#include <vector>

#include "platform/figure.h"

namespace kav::platform {

struct ReportPage {
    QString title;
    // What the page shows below its title: a window, painted to fill the page's width (its
    // proportions kept), or, when there is none, a text in HTML (tables).
    Figure* window = nullptr;
    QString html;
};

// What every page's top line says: on the left (the comparison), on the right (the date).
struct ReportHeader {
    QString left;
    QString right;
};

// US Letter where the locale measures in inches and pounds, otherwise A4.
QPageSize reportPageSize(const QLocale& locale);

// Writes the pages, landscape, on paper of `size` to `file`, all or nothing (a failure leaves
// a file already there as it was). Throws kav::Error naming the file and the reason.
void writeReport(const std::filesystem::path& file, const ReportHeader& header,
                 const std::vector<ReportPage>& pages, const QPageSize& size);

}  // namespace kav::platform
