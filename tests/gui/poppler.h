#pragma once

// What the poppler tools (pdftotext, pdfinfo, pdfimages, ...) say about a PDF file.

#include <gtest/gtest.h>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <sstream>
#include <string>
#include <vector>

namespace kav::test {

inline std::string popplerSays(const char* tool, const std::vector<QString>& arguments) {
    QProcess process;
    process.start(tool, QStringList(arguments.begin(), arguments.end()));
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << tool << " failed (scripts/setup.sh installs poppler-utils): "
                      << process.readAllStandardError().toStdString();
    }
    return process.readAllStandardOutput().toStdString();
}

// The pixel sizes of the raster pictures in `pdf`, as pdfimages lists them.
inline std::vector<QSize> pdfImageSizes(const QString& pdf) {
    std::istringstream images(popplerSays("pdfimages", {"-list", pdf}));
    std::vector<QSize> sizes;
    std::string line;
    for (int n = 0; std::getline(images, line); ++n) {
        if (n < 2) {
            continue;  // the header
        }
        std::istringstream fields(line);
        std::string page, num, type;
        int width = 0, height = 0;
        fields >> page >> num >> type >> width >> height;
        sizes.emplace_back(width, height);
    }
    return sizes;
}

}  // namespace kav::test
