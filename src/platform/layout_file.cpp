/*
 * Reads one layout file when constructed and hands out its variables as colours, texts, lists,
 * numbers and pictures. Each reader fetches the variable, checks its kind and size, and only then
 * converts it, so a malformed value ends in `fail` with the file and variable named.
 */
#include "platform/layout_file.h"

#include "core/error.h"
#include "core/message_text.h"
#include "platform/bitmap.h"

namespace kav::platform {

LayoutFile::LayoutFile(const std::filesystem::path& folder, const std::string& name)
    : file_(mat::File::read(folder / (name + ".mat"))) {}

// Never returns. The readers depend on that: they go on to use the value right after the check.
void LayoutFile::fail(const std::string& variable, const std::string& problem) const {
    throw Error("The layout file " + shownPath(file_.path()) + " is not usable: " + variable + " " +
                problem + ".");
}

Colormap LayoutFile::colours(const std::string& variable) const {
    const mat::Value& v = file_.get(variable);
    if (!v.isNumeric() || v.cols() != 3 || v.rows() == 0) {
        fail(variable, "should be a table of colours with three columns (red, green, blue)");
    }
    const std::vector<double>& n = v.numbers();
    Colormap map(v.rows());
    for (std::size_t r = 0; r < v.rows(); ++r) {
        // The numbers lie column by column: with 2 rows, the second colour is n[1], n[3], n[5].
        map[r] = Rgb{n[r], n[v.rows() + r], n[2 * v.rows() + r]};
    }
    return map;
}

QString LayoutFile::text(const std::string& variable) const {
    const mat::Value& v = file_.get(variable);
    if (!v.isChar()) {
        fail(variable, "should be a text");
    }
    return QString::fromStdString(v.text());
}

QStringList LayoutFile::items(const std::string& variable, std::size_t minimum) const {
    const mat::Value& v = file_.get(variable);
    // A plain char array is accepted as well as a cell array.
    if (!v.isCell() && !v.isChar()) {
        fail(variable, "should be a list of texts");
    }
    QStringList list;
    for (const std::string& item : v.textList()) {
        list.push_back(QString::fromStdString(item));
    }
    // Checked after conversion, so the message can tell how many items there are.
    if (std::size_t(list.size()) < minimum) {
        fail(variable, "holds " + std::to_string(list.size()) + " items; at least " +
                           std::to_string(minimum) + " are needed");
    }
    return list;
}

double LayoutFile::number(const std::string& variable) const {
    const mat::Value& v = file_.get(variable);
    if (!v.isNumeric() || v.numel() != 1) {
        fail(variable, "should be a single number");
    }
    return v.numbers().front();
}

// The count must match exactly; more numbers are refused just as fewer are.
std::vector<double> LayoutFile::numbers(const std::string& variable, std::size_t count) const {
    const mat::Value& v = file_.get(variable);
    if (!v.isNumeric() || v.numel() != count) {
        fail(variable, "should hold " + std::to_string(count) + " numbers");
    }
    return v.numbers();
}

QImage LayoutFile::picture(const std::string& variable, const Colormap& colormap) const {
    const mat::Value& v = file_.get(variable);
    if (!v.isNumeric() || v.isEmpty()) {
        fail(variable, "should be a picture (a table of colour indices)");
    }
    // The numbers are a flat list, so rows and columns go along to give the shape.
    return scaledColourImage(v.numbers(), v.rows(), v.cols(), colormap);
}

}  // namespace kav::platform
