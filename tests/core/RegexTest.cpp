/*
 * Tests that a pattern must match the entire text rather than any substring, and that \d accepts
 * Unicode decimal digits such as full-width and Arabic-Indic ones but not other numerals. A second
 * test checks that a pattern that cannot compile matches nothing and logs exactly one line naming
 * the pattern but never the text it was tried on.
 */
#include "platform/core/Regex.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace {

// Allows 6 to 20 ASCII letters or decimal digits, so "abc12" (5 characters) and a 21-character
// text fail, as do spaces, underscores and CJK letters.
constexpr const char* kPassword = R"(^[a-zA-Z\d]{6,20}$)";
// The fraction needs digits on both sides of the point, so "12." and ".5" fail, and a sign, a
// comma or an empty text never matches.
constexpr const char* kDecimal = R"(^\d+(\.\d+)?$)";

TEST(RegexTest, MatchesTheWholeTextWithIcuClasses) {
    struct Case {
        const char* pattern;
        const char* text;
        bool expected;
    } cases[] = {
        {kPassword, "abc123", true},
        {kPassword, "abcdefghijABCDEFGHIJ", true},
        {kPassword, "abc12", false},
        {kPassword, "abcdefghijABCDEFGHIJk", false},
        {kPassword, "abc 123", false},
        {kPassword, "abc_123", false},
        {kPassword, "密码abcdef", false},
        // \d is any decimal digit: full-width and Arabic-Indic digits count.
        {kPassword, "abc１２３", true},
        {R"(\d+)", "１２３", true},
        {R"(\d+)", "٣٤", true},
        {R"(\d+)", "三", false},
        {kDecimal, "12", true},
        {kDecimal, "12.50", true},
        {kDecimal, "12.", false},
        {kDecimal, ".5", false},
        {kDecimal, "-1", false},
        {kDecimal, "12,5", false},
        {kDecimal, "", false},
        // Whole text, not a search.
        {"[0-9]", "12", false},
        {"abc", "xabcx", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::matchesWhole(c.pattern, c.text), c.expected) << c.pattern << " on " << c.text;
}

TEST(RegexTest, InvalidPatternMatchesNothingAndLogsWithoutTheText) {
    std::vector<std::string> lines;
    platform::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    // The unclosed group and bracket keep the pattern from compiling; the text is secret-like
    // input that must not appear in the logged line.
    EXPECT_FALSE(platform::Regex::matchesWhole("([a-z", "secret-password"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("([a-z"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("secret-password"), std::string::npos) << lines[0];
}

} // namespace
