#include "core/text/setting_codes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "core/error.h"

namespace kav {
namespace {

void expectRect(const PointRect& r, const PointRect& expected) {
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.bottom, expected.bottom);
    EXPECT_EQ(r.width, expected.width);
    EXPECT_EQ(r.height, expected.height);
}

TEST(SpecificationSheet, CellTextsSitInTheirColumnAndRow) {
    // Left block, column 1, upper group: setting code and part line 4.
    expectRect(cellTextRect(SheetBlock::Left, SheetGroup::Upper, 1, 0), {3.75, 205.5, 39.75, 12});
    expectRect(cellTextRect(SheetBlock::Left, SheetGroup::Upper, 1, 4), {3.75, 157.5, 39.75, 12});
    // Left block, column 4, lower group, part line 1.
    expectRect(cellTextRect(SheetBlock::Left, SheetGroup::Lower, 4, 1), {135.75, 67.5, 40.5, 12});
    // Right block, column 3, part line 2.
    expectRect(cellTextRect(SheetBlock::Right, SheetGroup::Upper, 3, 2), {273, 181.5, 40.5, 12});
}

TEST(SpecificationSheet, PartLineThreeOfColumnTwoIsTallerWithTheSameTop) {
    expectRect(cellTextRect(SheetBlock::Left, SheetGroup::Middle, 2, 3),
               {47.25, 105.75, 39.75, 12.75});
    expectRect(cellTextRect(SheetBlock::Left, SheetGroup::Upper, 2, 3),
               {47.25, 168.75, 39.75, 12.75});
    expectRect(cellTextRect(SheetBlock::Left, SheetGroup::Lower, 2, 3),
               {47.25, 42.75, 39.75, 12.75});
    expectRect(cellTextRect(SheetBlock::Right, SheetGroup::Upper, 2, 3),
               {229.5, 168.75, 39.75, 12.75});
    // Its neighbours keep the normal height.
    expectRect(cellTextRect(SheetBlock::Left, SheetGroup::Middle, 2, 2), {47.25, 118.5, 39.75, 12});
    expectRect(cellTextRect(SheetBlock::Left, SheetGroup::Middle, 3, 3), {90.75, 106.5, 40.5, 12});
}

TEST(SpecificationSheet, RefusesTextsTheSheetDoesNotHave) {
    EXPECT_THROW(cellTextRect(SheetBlock::Right, SheetGroup::Middle, 1, 0), Error);
    EXPECT_THROW(cellTextRect(SheetBlock::Left, SheetGroup::Upper, 5, 0), Error);
    EXPECT_THROW(cellTextRect(SheetBlock::Left, SheetGroup::Upper, 1, 5), Error);
}

TEST(SpecificationSheet, CodesHaveTheirLengthsAndValveAndSpringNames) {
    const std::set<std::string> valves{"C1", "C2", "C3", "C4", "C5", "R1", "R2", "R3", "R4", "R5"};
    const std::set<std::string> springs{"S1", "S2", "S3"};
    for (const SettingCell& c : kSettingCells) {
        const std::string code(c.settingCode);
        ASSERT_EQ(code.size(), 6u) << code;
        EXPECT_EQ(valves.count(code.substr(0, 2)), 1u) << code;
        EXPECT_EQ(code[2], '-') << code;
        EXPECT_EQ(springs.count(code.substr(3, 2)), 1u) << code;
        for (std::string_view part : c.partCodes) {
            EXPECT_EQ(part.size(), 8u) << part;
        }
        // The shim stack belongs to the setting's valve, the spring part to its spring.
        EXPECT_EQ(std::string(c.partCodes[1]).substr(3, 2), code.substr(0, 2)) << code;
        EXPECT_EQ(std::string(c.partCodes[3]).substr(3, 2), code.substr(3, 2)) << code;
    }
}

TEST(SpecificationSheet, EachGroupIsOneFamilyOfFourSettingsLeftToRight) {
    std::map<std::pair<SheetBlock, SheetGroup>, std::vector<const SettingCell*>> groups;
    for (const SettingCell& c : kSettingCells) {
        groups[{c.block, c.group}].push_back(&c);
    }
    ASSERT_EQ(groups.size(), 4u);  // left upper, middle, lower; right upper
    EXPECT_EQ(groups.count({SheetBlock::Right, SheetGroup::Middle}), 0u);
    std::set<std::string> families;
    for (const auto& [where, cells] : groups) {
        ASSERT_EQ(cells.size(), 4u);
        const std::string family(cells[0]->settingCode.substr(0, 2));
        families.insert(family);
        std::set<std::string> codes;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i]->column, static_cast<int>(i) + 1);
            EXPECT_EQ(cells[i]->settingCode.substr(0, 2), family);
            codes.insert(std::string(cells[i]->settingCode));
        }
        EXPECT_EQ(codes.size(), 4u) << "four different settings in family " << family;
    }
    EXPECT_EQ(families.size(), 4u);
}

TEST(SpecificationSheet, ListsTheHeadingAndEveryCellText) {
    const std::vector<SheetText> texts = sheetTexts();
    ASSERT_EQ(texts.size(), 1u + 16 * 5);
    EXPECT_EQ(texts[0].text, "Valving Specifications Ver 1.0");
    expectRect(texts[0].rect, {3.75, 221.25, 354.75, 12});
    EXPECT_TRUE(texts[0].demi);
    EXPECT_EQ(texts[1].text, kSettingCells[0].settingCode);
    EXPECT_TRUE(texts[1].demi);
    EXPECT_EQ(texts[2].text, kSettingCells[0].partCodes[0]);
    EXPECT_FALSE(texts[2].demi);
    expectRect(texts[2].rect, {3.75, 193.5, 39.75, 12});
}

// A curve's valving on the sheet: the valve and spring its label names per branch, and the
// four stacks the sheet lists for them.
TEST(SpecificationSheet, ACurvesValveAndSpringFindTheirStacks) {
    const struct {
        const char* label;
        std::string compression;
        std::string rebound;
        std::vector<std::string> compressionStacks;
    } cases[] = {
        {"3  Comp:  C2-S1  LSC30 - HSC19  /   Reb:  R3-S2  LSR39 - HSR4",
         "C2-S1",
         "R3-S2",
         {"C2-S1A", "C2-S1B", "C2-S1C", "C2-S1D"}},
        {"1  Comp:  C5-S9  LSC1 - HSC1  /   Reb:  R4-S3  LSR1 - HSR1", "C5-S9", "R4-S3", {}},
        // "C2-S" is no valve and spring of the sheet, only the start of one.
        {"2  Comp:  C2-S  LSC1 - HSC1  /   Reb:  R3-S2A  LSR1 - HSR1", "C2-S", "R3-S2A", {}},
        {"Imported curve", "", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valveAndSpringOf(c.label, false), c.compression) << c.label;
        EXPECT_EQ(valveAndSpringOf(c.label, true), c.rebound) << c.label;
        std::vector<std::string> stacks;
        for (const SettingCell& cell : sheetCellsOf(c.compression)) {
            stacks.emplace_back(cell.settingCode);
        }
        EXPECT_EQ(stacks, c.compressionStacks) << c.label;
    }
    const std::vector<SettingCell> rebound = sheetCellsOf("R3-S2");
    ASSERT_EQ(rebound.size(), 4u);
    EXPECT_EQ(rebound[3].partCodes[1], "SH-R3-04");
}

}  // namespace
}  // namespace kav
