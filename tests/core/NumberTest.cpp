/*
 * Tests that Number::format and Number::parse use a point as the decimal mark even when the
 * process locale uses a comma, and that doubleValue and describe read a Value the same way. The
 * first test proves the C library really follows the comma locale before checking anything, and
 * the second shows that format output grows past any fixed buffer size.
 */
#include "platform/core/Number.h"

#include "platform/core/Value.h"
#include "platform/testing/CommaDecimalLocale.h"

#include <cstdio>
#include <gtest/gtest.h>

using platform::Number;
using platform::Value;

namespace {

// Formats through the C library directly, so the result follows the current locale: 17.5 gives
// "17,50" under a comma locale.
std::string bareFormat(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

TEST(Numbers, readAndWriteWithAPointUnderACommaDecimalLocale) {
    platform::testing::CommaDecimalLocale comma;
    ASSERT_TRUE(comma.active()) << "no comma-decimal locale could be set or generated";
    // Without this check, a locale that never reached snprintf would let the point-decimal results
    // below pass for the wrong reason.
    ASSERT_EQ(bareFormat(17.5), "17,50") << "the C library does not follow the locale";

    EXPECT_EQ(Number::format("%.2f", 17.5), "17.50");
    EXPECT_EQ(Number::format("%f", 39.98), "39.980000");
    EXPECT_EQ(Number::format("lat %.2f,long %.2f", 39.98, 116.4), "lat 39.98,long 116.40");
    EXPECT_EQ(Number::format("%g", 0.5), "0.5");
    EXPECT_DOUBLE_EQ(Number::parse("12.5"), 12.5);
    std::size_t used = 0;
    // Parsing stops at the comma, so "12,5" yields 12 with two characters used; a comma is never
    // taken as a decimal mark.
    EXPECT_DOUBLE_EQ(Number::parse("12,5", &used), 12);
    EXPECT_EQ(used, 2u);

    struct Case {
        Value input;
        double number;
        std::string text;
    };
    // A text input is read from its leading number, so " 0.25yuan" gives 0.25, while describe
    // returns that text unchanged.
    const Case cases[] = {
        {"12.5", 12.5, "12.5"}, {" 0.25yuan", 0.25, " 0.25yuan"}, {3.5, 3.5, "3.5"}, {0.1, 0.1, "0.1"},
        {"1e2", 100, "1e2"},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(platform::doubleValue(c.input), c.number) << c.input.dump();
        EXPECT_EQ(platform::describe(c.input), c.text) << c.input.dump();
    }
}

TEST(Numbers, formatTakesTextsOfAnyLength) {
    const std::string digits(300, '9');
    EXPECT_EQ(Number::format("%s.%.2f", digits.c_str(), 0.5), digits + ".0.50");
    // The %.2f form of 1e300 has 301 integer digits, plus the point and two decimals, for 304
    // characters.
    EXPECT_EQ(Number::format("%.2f", 1e300).size(), 304u);
}
