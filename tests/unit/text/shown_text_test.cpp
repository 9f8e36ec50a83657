// Texts from files and typed fields in messages: control characters escaped, everything else
// as typed; numbers with six significant digits at most.

#include "core/text/shown_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace kav {
namespace {

TEST(ShownText, ControlCharactersAreEscapedOtherTextStaysAsTyped) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"36", "36"},
        {"1\r\n\r\n", "1\\r\\n\\r\\n"},
        {"\x1b[2J\x1b]0;title\a", "\\e[2J\\e]0;title\\x07"},
        {std::string("a\0b", 3), "a\\0b"},
        {"tab\there\x7f", "tab\\there\\x7f"},
        {"\xc2\x85next line", "\\u0085next line"},  // C1 control, U+0085
        {"\xef\xbb\xbf"
         "36",
         "<byte-order mark>36"},  // U+FEFF
        {"Kolben \xc3\x98 36 \xe2\x80\x93 \xce\xa9", "Kolben \xc3\x98 36 \xe2\x80\x93 \xce\xa9"},
        {"<h1>Done</h1> C:\\data", "<h1>Done</h1> C:\\data"},
        {"bad \xff\xc3 bytes", "bad \\xff\\xc3 bytes"},  // not UTF-8
    };
    for (const auto& [typed, shown] : cases) {
        EXPECT_EQ(shownText(typed), shown);
    }
    EXPECT_EQ(shownMessage("cannot be loaded:\n- mrstr is '1\r'"),
              "cannot be loaded:\n- mrstr is '1\\r'");
}

TEST(ShownText, ControlCharacterPositionsCountCharacters) {
    EXPECT_EQ(controlCharacterAt("1.15"), std::nullopt);
    EXPECT_EQ(controlCharacterAt("\xce\xa9\xce\xa9\n"), 3u);
    EXPECT_EQ(controlCharacterAt(std::string("12\0", 3)), 3u);
    EXPECT_EQ(controlCharacterAt("\xef\xbb\xbf"
                                 "1"),
              std::nullopt);  // a BOM is no control
}

TEST(MessageNumber, AtMostSixSignificantDigits) {
    const std::vector<std::pair<double, std::string>> cases{
        {0.000256, "0.000256"},
        {2.56e-4 * 1.0000001, "0.000256"},
        {4925, "4925"},
        {-238.76104167282426, "-238.761"},
        {0, "0"},
        {1e300, "1e+300"},
        {-3.2e-9, "-3.2e-09"},
        {123456789012.0, "1.23457e+11"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& [value, shown] : cases) {
        EXPECT_EQ(messageNumber(value), shown);
    }
}

}  // namespace
}  // namespace kav
