/*
 * Checks the free functions that read any Value loosely as a number, a flag or text without
 * failing: bad or absent input gives zero, false or an empty string.
 */
#include "platform/core/Value.h"

#include <gtest/gtest.h>
#include <limits>

using platform::Value;

// integerValue skips leading whitespace, takes one optional sign and the decimal digits after it,
// and stops at the first other character: "- 5" and "0x1A" give 0, "3.9" gives 3. Doubles are cut
// toward zero, true is 1, containers are 0.
TEST(ValueTest, IntegerValueReadsTheLeadingNumber) {
    struct Case {
        Value input;
        long long expected;
    } cases[] = {
        {"12x", 12},
        {" -2x", -2},
        {"abc", 0},
        {"03", 3},
        {"", 0},
        {"+7", 7},
        {12, 12},
        {3.9, 3},
        {-3.9, -3},
        {Value(), 0},
        {true, 1},
        {"  42  ", 42},
        {"- 5", 0},
        {"0x1A", 0},
        {"3.9", 3},
        {"\t\n7", 7},
        {Value::array({5}), 0},
        // Out of range: clamped, as the phone's scanner does.
        {"99999999999999999999", std::numeric_limits<long long>::max()},
        {"-99999999999999999999", std::numeric_limits<long long>::min()},
        {"9223372036854775807", std::numeric_limits<long long>::max()},
        {1e300, std::numeric_limits<long long>::max()},
        {-1e300, std::numeric_limits<long long>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::integerValue(c.input), c.expected) << c.input.dump();
}

// An exponent with no digits is ignored, so "1e" and "1e+" read as 1; "inf", "nan" and hex read as
// 0.
TEST(ValueTest, FloatAndDoubleValueReadTheLeadingDecimal) {
    struct Case {
        Value input;
        double expected;
    } cases[] = {
        {"12.50", 12.5}, {" -2.5x", -2.5}, {"abc", 0}, {".5", 0.5}, {"1e2", 100},   {"12.", 12},
        {3.25, 3.25},    {Value(), 0},     {"-", 0},   {"1e", 1},   {" +.5e1x", 5}, {"1e+", 1},
        {"-.e5", 0},     {"inf", 0},       {"nan", 0}, {"0x1A", 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(platform::doubleValue(c.input), c.expected) << c.input.dump();
        EXPECT_FLOAT_EQ(platform::floatValue(c.input), static_cast<float>(c.expected)) << c.input.dump();
    }
}

// Text is true when, after whitespace, a sign and leading zeros, the next character is 1 to 9 or
// Y, y, T or t: "007" is true, "0.5" and "-0" are false. Numbers are true when nonzero, containers
// are false.
TEST(ValueTest, BoolValueFollowsThePhone) {
    struct Case {
        Value input;
        bool expected;
    } cases[] = {
        {"YES", true}, {" true", true},  {"1", true},      {"y", true},    {"T", true},
        {"007", true}, {"-1", true},     {"+y", true},     {"9x", true},   {"NO", false},
        {"0", false},  {"0.5", false},   {".5", false},    {"", false},    {"  ", false},
        {"-0", false}, {"false", false}, {Value(), false}, {2, true},      {0, false},
        {0.5, true},   {-0.25, true},    {0.0, false},     {false, false}, {Value::object(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::boolValue(c.input), c.expected) << c.input.dump();
}

// Integral doubles drop the fraction (3.0 prints 3), null prints nothing, bools print 1 and 0, and
// the largest unsigned 64-bit value prints in full.
TEST(ValueTest, DescribePrintsValuesTheWayFormatDoes) {
    struct Case {
        Value input;
        const char* expected;
    } cases[] = {
        {3, "3"},
        {3.5, "3.5"},
        {3.0, "3"},
        {"text", "text"},
        {Value(), ""},
        {-12, "-12"},
        {0.1, "0.1"},
        {-0.5, "-0.5"},
        {true, "1"},
        {false, "0"},
        {123456789012.0, "123456789012"},
        {18446744073709551615ull, "18446744073709551615"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::describe(c.input), c.expected) << c.input.dump();
}

// textForKey gives empty text for a null, an absent key or a non-object, and a number's describe
// text otherwise.
TEST(ValueTest, NullReadsAsMissing) {
    Value reply = {{"msg", nullptr}, {"status", 0}, {"id", 17}, {"name", "王"}};
    EXPECT_TRUE(platform::objectForKey(reply, "msg").is_null());
    EXPECT_EQ(platform::textForKey(reply, "msg"), "");
    EXPECT_EQ(platform::textForKey(reply, "absent"), "");
    EXPECT_EQ(platform::textForKey(reply, "id"), "17");
    EXPECT_EQ(platform::textForKey(reply, "name"), "王");
    EXPECT_EQ(platform::textForKey(Value::array({1, 2}), "id"), "");
    EXPECT_EQ(platform::integerValue(platform::objectForKey(reply, "status")), 0);
}

TEST(ValueTest, DescribeOfContainersSurvivesMalformedText) {
    EXPECT_EQ(platform::describe(Value::array({"a\xff"})), "[\n    \"a\xEF\xBF\xBD\"\n]");
}
