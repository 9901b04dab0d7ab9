/*
 * Tests JsonReader's nesting guard. depth counts array and object levels while skipping brackets
 * inside strings, and it stops counting one past maxDepth. read refuses text past the limit, or
 * text that is not JSON, by returning a discarded value. Otherwise read must equal Value::parse.
 */
#include "platform/core/JsonReader.h"

#include <gtest/gtest.h>

using platform::JsonReader;
using platform::Value;

namespace {

// `levels` arrays or objects, one inside the other, around `core`.
std::string nested(int levels, bool objects = false, const std::string& core = "1") {
    // For example, nested(2) gives "[[1]]" and nested(1, true) gives {"k":1}.
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += objects ? "{\"k\":" : "[";
    text += core;
    for (int i = 0; i < levels; ++i)
        text += objects ? "}" : "]";
    return text;
}

// For "deep but not JSON", substr(1) turns "[[[1]]]" into "[[1]]]". That text still counts depth 2
// but is not valid JSON, so read refuses it.
TEST(JsonReaderTest, ReadsUpToTheDepthLimitAndRefusesPastIt) {
    const int limit = JsonReader::maxDepth;
    struct Case {
        const char* name;
        std::string text;
        int depth;
        bool read;
    } cases[] = {
        {"a scalar", "3", 0, true},
        {"a reply as the app gets it", R"({"status":0,"worker":{"id":"7","tags":["a"]}})", 3, true},
        {"arrays at the limit", nested(limit), limit, true},
        {"objects at the limit", nested(limit, true), limit, true},
        {"arrays one past", nested(limit + 1), limit + 1, false},
        {"objects one past", nested(limit + 1, true), limit + 1, false},
        {"a mix one past", nested(limit / 2, true, nested(limit / 2 + 1)), limit + 1, false},
        {"brackets inside texts do not count", "[\"" + nested(limit + 5, false, "") + "\"]", 1, true},
        {"an escaped quote keeps the text open", R"(["\"[[[[", "]]"])", 1, true},
        {"deep but not JSON", nested(3).substr(1), 2, false},
    };
    for (const auto& c : cases) {
        // Depth is counted even for text that read goes on to refuse.
        EXPECT_EQ(JsonReader::depth(c.text), c.depth) << c.name;
        const Value value = JsonReader::read(c.text);
        EXPECT_EQ(!value.is_discarded(), c.read) << c.name;
        if (c.read) {
            EXPECT_EQ(value, Value::parse(c.text)) << c.name;
        }
    }
}

// Ten thousand levels in twenty kilobytes: counting stops at the limit, nothing is built.
TEST(JsonReaderTest, AHugeDepthIsRefusedWithoutBuildingIt) {
    // The text is 20000 bytes. A depth of maxDepth + 1 shows the count stops as soon as the limit
    // is passed.
    const std::string deep = nested(10000);
    EXPECT_EQ(JsonReader::depth(deep), JsonReader::maxDepth + 1);
    EXPECT_TRUE(JsonReader::read(deep).is_discarded());
    // The same depth inside an object member is refused as well.
    EXPECT_TRUE(JsonReader::read(R"({"pjson":)" + deep + "}").is_discarded());
}

} // namespace
