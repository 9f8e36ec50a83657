#pragma once

// The valving sheet ("Valving Specifications"): sixteen valve settings, each with its setting code
// and the four parts it is built from, and where every text of the sheet sits, in points from the
// window's bottom-left corner.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

struct PointRect {
    double left = 0.0;
    double bottom = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// The left block has three row groups of four cells; the right block only the upper group.
enum class SheetBlock { Left, Right };
enum class SheetGroup { Upper, Middle, Lower };

// One setting. The setting code "C2-S1A" reads valve C2 with spring S1, stack A; the four
// settings of a group are stacks A to D of one valve and spring, from soft to firm. The part
// codes are the valve body, the shim stack, the clamp shim and the spring.
struct SettingCell {
    SheetBlock block;
    SheetGroup group;
    int column;                                 // 1 ... 4, left to right
    std::string_view settingCode;               // six characters
    std::array<std::string_view, 4> partCodes;  // eight characters each, lines 1 ... 4
};

inline constexpr std::size_t kSettingCodeLength = 6;
inline constexpr std::size_t kPartCodeLength = 8;

// clang-format off
// Left block: compression valves, right block: a rebound valve.
inline constexpr std::array<SettingCell, 16> kSettingCells{{
    {SheetBlock::Left, SheetGroup::Upper, 1, "C2-S1A", {"VB-C2-01", "SH-C2-01", "CL-C2-01", "SP-S1-01"}},
    {SheetBlock::Left, SheetGroup::Upper, 2, "C2-S1B", {"VB-C2-01", "SH-C2-02", "CL-C2-02", "SP-S1-01"}},
    {SheetBlock::Left, SheetGroup::Upper, 3, "C2-S1C", {"VB-C2-01", "SH-C2-03", "CL-C2-03", "SP-S1-01"}},
    {SheetBlock::Left, SheetGroup::Upper, 4, "C2-S1D", {"VB-C2-01", "SH-C2-04", "CL-C2-04", "SP-S1-01"}},
    {SheetBlock::Left, SheetGroup::Middle, 1, "C3-S2A", {"VB-C3-01", "SH-C3-01", "CL-C3-01", "SP-S2-01"}},
    {SheetBlock::Left, SheetGroup::Middle, 2, "C3-S2B", {"VB-C3-01", "SH-C3-02", "CL-C3-02", "SP-S2-01"}},
    {SheetBlock::Left, SheetGroup::Middle, 3, "C3-S2C", {"VB-C3-01", "SH-C3-03", "CL-C3-03", "SP-S2-01"}},
    {SheetBlock::Left, SheetGroup::Middle, 4, "C3-S2D", {"VB-C3-01", "SH-C3-04", "CL-C3-04", "SP-S2-01"}},
    {SheetBlock::Left, SheetGroup::Lower, 1, "C4-S3A", {"VB-C4-01", "SH-C4-01", "CL-C4-01", "SP-S3-01"}},
    {SheetBlock::Left, SheetGroup::Lower, 2, "C4-S3B", {"VB-C4-01", "SH-C4-02", "CL-C4-02", "SP-S3-01"}},
    {SheetBlock::Left, SheetGroup::Lower, 3, "C4-S3C", {"VB-C4-01", "SH-C4-03", "CL-C4-03", "SP-S3-01"}},
    {SheetBlock::Left, SheetGroup::Lower, 4, "C4-S3D", {"VB-C4-01", "SH-C4-04", "CL-C4-04", "SP-S3-01"}},
    {SheetBlock::Right, SheetGroup::Upper, 1, "R3-S2A", {"VB-R3-01", "SH-R3-01", "CL-R3-01", "SP-S2-01"}},
    {SheetBlock::Right, SheetGroup::Upper, 2, "R3-S2B", {"VB-R3-01", "SH-R3-02", "CL-R3-02", "SP-S2-01"}},
    {SheetBlock::Right, SheetGroup::Upper, 3, "R3-S2C", {"VB-R3-01", "SH-R3-03", "CL-R3-03", "SP-S2-01"}},
    {SheetBlock::Right, SheetGroup::Upper, 4, "R3-S2D", {"VB-R3-01", "SH-R3-04", "CL-R3-04", "SP-S2-01"}},
}};
// clang-format on

// The sheet window and its fixed pieces, in points.
inline constexpr PointRect kSheetWindowRect{49.5, 239.25, 362.25, 236.25};
inline constexpr PointRect kSheetPaperRect{58.5, 99, 723.75, 396.75};  // landscape page
inline constexpr std::string_view kSheetHeading = "Valving Specifications Ver 1.0";
inline constexpr PointRect kSheetHeadingRect{3.75, 221.25, 354.75, 12};
inline constexpr PointRect kSheetPrintButtonRect{146.25, 3.75, 69.75, 12};

// The rectangle of one text of a cell: line 0 is the setting code, lines 1 ... 4 the part
// codes, each 12 points below the one above and 12 points high. Part line 3 of column 2 is
// 12.75 points high and starts 0.75 points lower, its top edge unchanged.
// Throws kav::Error for a column outside 1 ... 4, a line outside 0 ... 4, or a middle or
// lower group in the right block.
PointRect cellTextRect(SheetBlock block, SheetGroup group, int column, int line);

// Every static text of the sheet: the heading, then per cell its setting code and four part
// codes; `demi` for the heading and the setting codes.
struct SheetText {
    std::string_view text;
    PointRect rect;
    bool demi = false;
};
std::vector<SheetText> sheetTexts();

// The valve and spring that a stored curve's first label line gives a branch ("3  Comp:  C2-S1
// LSC30 - HSC19  /   Reb:  R4-S3  LSR39 - HSR4" gives "C2-S1" for compression, "R4-S3" for
// rebound); empty when the line names none.
std::string valveAndSpringOf(std::string_view firstLabelLine, bool rebound);

// The settings of the sheet built on that valve and spring, stacks A to D; none when the
// sheet does not list it.
std::vector<SettingCell> sheetCellsOf(std::string_view valveAndSpring);

}  // namespace kav
