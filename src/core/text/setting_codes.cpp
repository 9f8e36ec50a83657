/*
 * Computes where the texts of the valving sheet sit and looks its settings up by valve and spring.
 * cellTextRect combines a column's left edge and width with a bottom edge chosen by row group and
 * line, and sheetTexts runs the table of settings through it. valveAndSpringOf cuts a key such as
 * "C2-S1" out of a label line, in the form that sheetCellsOf expects.
 */
#include "core/text/setting_codes.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/error.h"

namespace kav {

namespace {

struct Column {
    double left;
    double width;
};

constexpr std::array<Column, 4> kLeftColumns{
    {{3.75, 39.75}, {47.25, 39.75}, {90.75, 40.5}, {135.75, 40.5}}};
// Each right column is the left one of the same number moved 182.25 points: 3.75 + 182.25 = 186.
constexpr std::array<Column, 4> kRightColumns{
    {{186, 39.75}, {229.5, 39.75}, {273, 40.5}, {318, 40.5}}};

// Bottom edge of the setting code and of part lines 1 ... 4, per group.
constexpr std::array<std::array<double, 5>, 3> kGroupBottoms{{
    {205.5, 193.5, 181.5, 169.5, 157.5},  // upper
    {142.5, 130.5, 118.5, 106.5, 94.5},   // middle
    {79.5, 67.5, 55.5, 43.5, 31.5},       // lower
}};

constexpr double kLineHeight = 12;
constexpr double kTallLineExtra = 0.75;  // part line 3 of column 2 reaches this much lower

// Stops the build on a code of the wrong length; a part code left out counts as length 0.
static_assert(
    [] {
        for (const SettingCell& c : kSettingCells) {
            if (c.settingCode.size() != kSettingCodeLength) {
                return false;
            }
            for (std::string_view part : c.partCodes) {
                if (part.size() != kPartCodeLength) {
                    return false;
                }
            }
        }
        return true;
    }(),
    "setting codes have six characters and part codes eight");

}  // namespace

PointRect cellTextRect(SheetBlock block, SheetGroup group, int column, int line) {
    // Must come before the lookups below, which index the arrays unchecked.
    if (column < 1 || column > 4 || line < 0 || line > 4 ||
        (block == SheetBlock::Right && group != SheetGroup::Upper)) {
        throw Error("The valving sheet has no text at column " + std::to_string(column) +
                    ", line " + std::to_string(line) + " of this block and group.");
    }
    const Column& c =
        (block == SheetBlock::Left ? kLeftColumns
                                   : kRightColumns)[static_cast<std::size_t>(column - 1)];
    PointRect r{c.left,
                kGroupBottoms[static_cast<std::size_t>(group)][static_cast<std::size_t>(line)],
                c.width, kLineHeight};
    // In the upper group the bottom goes from 169.5 to 168.75 and the height to 12.75, so the top
    // stays at 181.5.
    if (column == 2 && line == 3) {
        r.bottom -= kTallLineExtra;
        r.height += kTallLineExtra;
    }
    return r;
}

std::vector<SheetText> sheetTexts() {
    std::vector<SheetText> texts{{kSheetHeading, kSheetHeadingRect, true}};
    for (const SettingCell& c : kSettingCells) {
        texts.push_back({c.settingCode, cellTextRect(c.block, c.group, c.column, 0), true});
        for (int line = 1; line <= 4; ++line) {
            texts.push_back({c.partCodes[static_cast<std::size_t>(line - 1)],
                             cellTextRect(c.block, c.group, c.column, line), false});
        }
    }
    return texts;
}

std::string valveAndSpringOf(std::string_view firstLabelLine, bool rebound) {
    const std::string_view marker = rebound ? "Reb:" : "Comp:";
    const std::size_t at = firstLabelLine.find(marker);
    if (at == std::string_view::npos) {
        return {};
    }
    std::size_t begin = at + marker.size();
    while (begin < firstLabelLine.size() && firstLabelLine[begin] == ' ') {
        ++begin;
    }
    // Without a further space, find gives npos and min cuts it to the end of the line; nothing
    // after the marker gives an empty text.
    const std::size_t end = std::min(firstLabelLine.find(' ', begin), firstLabelLine.size());
    return std::string(firstLabelLine.substr(begin, end - begin));
}

std::vector<SettingCell> sheetCellsOf(std::string_view valveAndSpring) {
    std::vector<SettingCell> cells;
    if (valveAndSpring.empty()) {
        return cells;
    }
    // Exactly one letter may follow the key: "C2-S1" has 5 characters and matches 6, while "C2-S"
    // matches nothing.
    for (const SettingCell& cell : kSettingCells) {
        // "C2-S1A": the valve and spring, then the stack's letter.
        if (cell.settingCode.size() == valveAndSpring.size() + 1 &&
            cell.settingCode.starts_with(valveAndSpring)) {
            cells.push_back(cell);
        }
    }
    return cells;
}

}  // namespace kav
