#include "platform/core/Archive.h"

#include "TempRoot.h"
#include "platform/core/AtomicFile.h"

#include <fstream>
#include <gtest/gtest.h>

using platform::Archive;
using platform::Value;

namespace {

TEST(ArchiveTest, RoundTripsValuesAndNothing) {
    TempRoot root;
    auto file = platform::AppPaths::documents() / "garments.archive";
    Value cases[] = {
        {{"array1", {nullptr, {{"name", "衬衫"}, {"num", "2"}}}}, {"array2", Value::array()}},
        Value::array({1, 2.5, "三", true}),
        "text",
        42,
        Value(),
    };
    for (const auto& value : cases) {
        ASSERT_TRUE(Archive::write(value, file)) << value.dump();
        EXPECT_EQ(Archive::read(file), value) << value.dump();
        EXPECT_TRUE(std::filesystem::exists(file));
    }
}

TEST(ArchiveTest, UnreadableFilesReadAsNothing) {
    TempRoot root;
    auto file = root.path() / "archive";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"plain JSON", R"({"a": 1})"},
        {"later version", "pelorin-archive 2\n{\"a\": 1}\n"},
        {"truncated body", "pelorin-archive 1\n{\"a\": \n"},
        {"no body", "pelorin-archive 1"},
        {"nested too deep", "pelorin-archive 1\n" + std::string(10000, '[') + std::string(10000, ']') + "\n"},
    };
    for (const auto& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_TRUE(Archive::read(file).is_null()) << c.name;
    }
    EXPECT_TRUE(Archive::read(root.path() / "missing").is_null());
    EXPECT_FALSE(Archive::write(1, root.path() / "no-such-folder" / "archive"));
}

TEST(ArchiveTest, FormatIsAVersionLineThenJson) {
    EXPECT_EQ(Archive::encode({{"a", "中"}}), "pelorin-archive 1\n{\"a\":\"中\"}\n");
    EXPECT_EQ(Archive::encode(Value()), "pelorin-archive 1\nnull\n");
    EXPECT_EQ(Archive::decode("pelorin-archive 1\n[1,2]"), Value::array({1, 2}));
    EXPECT_EQ(Archive::decode(Archive::encode("a\xff")), "a\uFFFD");
}

} // namespace
