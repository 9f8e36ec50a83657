/*
 * Composes line names from a label's text by slicing views of it and copying only the parts that
 * enter the name. For a stored curve, the leading number is taken off first, the rest is split at
 * the slash, and the chosen half loses its heading and extra blanks. The views point into the
 * caller's label, so it must outlive them.
 */
#include "core/text/line_names.h"

#include <cctype>
#include <charconv>

namespace kav {

namespace {

// The words of `text` with one space between them.
std::string singleSpaced(std::string_view text) {
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            // A blank is only remembered here and written before the next word, so leading and
            // trailing blanks vanish and a run becomes one space.
            space = !out.empty();
            continue;
        }
        if (space) {
            out += ' ';
            space = false;
        }
        out += c;
    }
    return out;
}

// The whole number that `text` starts with, after blanks, as written; empty when none.
std::string_view leadingNumber(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') {
        ++start;
    }
    std::size_t end = start;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) {
        ++end;
    }
    // Even when empty, the view points into `text`; storedCurveLineName subtracts pointers and
    // depends on that.
    return text.substr(start, end - start);
}

// The branch's half of a first label line: compression before the slash, rebound after it,
// each after its "Comp:" or "Reb:".
std::string_view branchSetting(std::string_view label, Branch branch) {
    const std::size_t slash = label.find('/');
    std::string_view half = label.substr(0, slash);
    if (branch == Branch::Rebound) {
        // Without a slash the whole label counts as compression and rebound has no setting.
        half = slash == std::string_view::npos ? std::string_view() : label.substr(slash + 1);
    }
    const std::size_t colon = half.find(':');
    return colon == std::string_view::npos ? half : half.substr(colon + 1);
}

}  // namespace

std::string_view branchName(Branch branch) {
    return branch == Branch::Compression ? "Compression" : "Rebound";
}

std::optional<int> curveNumberOf(std::string_view firstLabelLine) {
    const std::string_view digits = leadingNumber(firstLabelLine);
    int number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Digits too large for an int also give no number.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return number;
}

std::string storedCurveLineName(std::string_view firstLabelLine, Branch branch) {
    std::string name = "Curve";
    const std::string_view number = leadingNumber(firstLabelLine);
    if (const std::optional<int> n = curveNumberOf(firstLabelLine)) {
        name += ' ' + std::to_string(*n);
    }
    name += ' ';
    name += branchName(branch);
    // Skips the digits even when they gave no number. For "3  Comp:  C2-S1 / Reb:  R4-S3" the rest
    // starts at the blanks before "Comp:", and the rebound setting becomes "R4-S3".
    const std::string_view afterNumber =
        firstLabelLine.substr(std::size_t(number.data() + number.size() - firstLabelLine.data()));
    const std::string setting = singleSpaced(branchSetting(afterNumber, branch));
    if (!setting.empty()) {
        name += ": " + setting;
    }
    return name;
}

std::string scanLineName(std::string_view adjuster, int click) {
    return std::string(adjuster) + ' ' + std::to_string(click);
}

std::string branchLineName(std::string_view what, Branch branch) {
    return std::string(what) + ' ' + std::string(branchName(branch));
}

}  // namespace kav
