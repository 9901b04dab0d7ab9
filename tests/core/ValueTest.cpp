#include "platform/core/Value.h"

#include <gtest/gtest.h>

using platform::Value;

TEST(ValueTest, IntegerValueReadsTheLeadingNumber) {
    struct Case {
        Value input;
        long long expected;
    } cases[] = {
        {"12x", 12}, {" -2x", -2}, {"abc", 0}, {"03", 3},  {"", 0},   {"+7", 7},
        {12, 12},    {3.9, 3},     {-3.9, -3}, {Value(), 0}, {true, 1}, {"  42  ", 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::integerValue(c.input), c.expected) << c.input.dump();
}

TEST(ValueTest, FloatAndDoubleValueReadTheLeadingDecimal) {
    struct Case {
        Value input;
        double expected;
    } cases[] = {
        {"12.50", 12.5}, {" -2.5x", -2.5}, {"abc", 0}, {".5", 0.5}, {"1e2", 100},
        {"12.", 12},     {3.25, 3.25},     {Value(), 0}, {"-", 0},  {"1e", 1},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(platform::doubleValue(c.input), c.expected) << c.input.dump();
        EXPECT_FLOAT_EQ(platform::floatValue(c.input), static_cast<float>(c.expected)) << c.input.dump();
    }
}

TEST(ValueTest, BoolValueFollowsThePhone) {
    EXPECT_TRUE(platform::boolValue("YES"));
    EXPECT_TRUE(platform::boolValue(" true"));
    EXPECT_TRUE(platform::boolValue("1"));
    EXPECT_FALSE(platform::boolValue("NO"));
    EXPECT_FALSE(platform::boolValue("0"));
    EXPECT_FALSE(platform::boolValue(Value()));
    EXPECT_TRUE(platform::boolValue(2));
}

TEST(ValueTest, DescribePrintsValuesTheWayFormatDoes) {
    struct Case {
        Value input;
        const char* expected;
    } cases[] = {
        {3, "3"}, {3.5, "3.5"}, {3.0, "3"}, {"text", "text"}, {Value(), ""}, {-12, "-12"}, {0.1, "0.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::describe(c.input), c.expected) << c.input.dump();
}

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
