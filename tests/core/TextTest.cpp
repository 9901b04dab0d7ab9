#include "platform/core/Text.h"

#include <gtest/gtest.h>

using platform::Text;

TEST(TextTest, CountsUtf16CodeUnits) {
    struct Case {
        std::string text;
        std::size_t expected;
    } cases[] = {
        {"", 0}, {"abc", 3}, {"接单成功", 4}, {"😀", 2}, {"a😀中", 4}, {"\xff", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::utf16Length(c.text), c.expected) << c.text;
        EXPECT_EQ(Text::toUtf16(c.text).size(), c.expected) << c.text;
    }
}

TEST(TextTest, ConvertsBothWays) {
    EXPECT_EQ(Text::toUtf16("😀"), (std::u16string{0xD83D, 0xDE00}));
    EXPECT_EQ(Text::toUtf16("中a"), (std::u16string{0x4E2D, u'a'}));
    for (std::string text : {"", "abc", "接单成功", "a😀中"})
        EXPECT_EQ(Text::fromUtf16(Text::toUtf16(text)), text);
    // A lone surrogate cannot be UTF-8; it becomes the replacement character.
    EXPECT_EQ(Text::fromUtf16(std::u16string{0xD83D}), "\xEF\xBF\xBD");
}

TEST(TextTest, MapsCaseFullyAndLocaleFree) {
    EXPECT_EQ(Text::uppercase("abc straße é"), "ABC STRASSE É");
    EXPECT_EQ(Text::lowercase("ÀBC İ 接单"), "àbc i̇ 接单");
    EXPECT_EQ(Text::uppercase("e10adc3949ba"), "E10ADC3949BA");
    // Protocol words change A-Z only: no other byte, whatever the locale or Unicode says.
    EXPECT_EQ(Text::asciiLowercase("Text/HTML; E10ADC ÀBC İ 接单"), "text/html; e10adc Àbc İ 接单");
}
