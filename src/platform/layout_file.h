#pragma once

// Values that window layout files carry: colour maps, item lists, texts, first pictures.
// Every reader names the file and the variable when the value is missing or malformed.

#include <QImage>
#include <QStringList>
#include <filesystem>
#include <string>

#include "core/matfile/matfile.h"
#include "platform/graphics.h"

namespace kav::platform {

class LayoutFile {
public:
    // Reads `name` (without extension) from `folder`.
    LayoutFile(const std::filesystem::path& folder, const std::string& name);

    const mat::File& file() const { return file_; }
    // An n-by-3 table of RGB fractions (a colour map or a line colour order).
    Colormap colours(const std::string& variable) const;
    QString text(const std::string& variable) const;
    // A popup's items; at least `minimum` of them.
    QStringList items(const std::string& variable, std::size_t minimum) const;
    double number(const std::string& variable) const;
    // A picture of colour indices shown through `colormap` with scaled colour mapping.
    QImage picture(const std::string& variable, const Colormap& colormap) const;
    // [left bottom width height].
    std::vector<double> numbers(const std::string& variable, std::size_t count) const;

private:
    [[noreturn]] void fail(const std::string& variable, const std::string& problem) const;

    mat::File file_;
};

}  // namespace kav::platform
