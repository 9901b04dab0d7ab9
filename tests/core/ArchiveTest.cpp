#include "platform/core/Archive.h"

#include "TempRoot.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"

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

// The files next to the archive that hold what was moved aside.
std::vector<std::filesystem::path> keptAside(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with(file.filename().string() + ".corrupt-"))
            found.push_back(entry.path());
    return found;
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An unusable archive reads as nothing, and is kept for a person to look at, out of the way of
// the next write. One past the bound is refused by its size: a valid archive padded with
// blanks would read as its value.
TEST(ArchiveTest, UnusableFilesReadAsNothingAndAreKeptAsideAndLogged) {
    const std::string padded = "pelorin-archive 1\n{\"a\": 1}" + std::string(Archive::maxBytes, ' ') + "\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
    } cases[] = {
        {"empty", "", "not an archive"},
        {"plain JSON", R"({"a": 1})", "not an archive"},
        {"later version", "pelorin-archive 2\n{\"a\": 1}\n", "another version"},
        {"truncated body", "pelorin-archive 1\n{\"a\": \n", "a damaged body"},
        {"no body", "pelorin-archive 1", "not an archive"},
        {"nested too deep", "pelorin-archive 1\n" + std::string(10000, '[') + std::string(10000, ']') + "\n",
         "a damaged body"},
        {"past the bound", padded, "larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot root;
        auto file = root.path() / "archive";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        std::string logged;
        platform::ScopedLogSink sink([&](const std::string& line) { logged += line + "\n"; });

        EXPECT_TRUE(Archive::read(file).is_null());
        EXPECT_FALSE(std::filesystem::exists(file));
        auto aside = keptAside(file);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(contents(aside[0]), c.bytes);
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        EXPECT_NE(logged.find(aside[0].filename().string()), std::string::npos) << logged;
        ASSERT_TRUE(Archive::write(2, file));
        EXPECT_EQ(Archive::read(file), 2);
    }
    TempRoot root;
    EXPECT_TRUE(Archive::read(root.path() / "missing").is_null());
    EXPECT_FALSE(Archive::write(1, root.path() / "no-such-folder" / "archive"));
}

// 50 MB, as a damaged or planted file may be: refused from its size, not read.
TEST(ArchiveTest, AFileFarPastTheBoundIsRefusedAndNothingPastItIsWritten) {
    TempRoot root;
    auto file = root.path() / "archive";
    std::ofstream(file, std::ios::binary) << "pelorin-archive 1\n[";
    std::filesystem::resize_file(file, 50 * 1024 * 1024);
    EXPECT_TRUE(Archive::read(file).is_null());
    EXPECT_EQ(keptAside(file).size(), 1u);

    const Value tooLarge = std::string(Archive::maxBytes, 'x');
    EXPECT_FALSE(Archive::write(tooLarge, file));
    EXPECT_FALSE(std::filesystem::exists(file));
    const Value largest = std::string(Archive::maxBytes - Archive::encode("").size(), 'x');
    ASSERT_TRUE(Archive::write(largest, file));
    EXPECT_EQ(Archive::read(file), largest);
}

// A folder where the archive goes would fail every rename onto it, for good: it is moved
// aside, with what is in it, whether a read or a write finds it first.
TEST(ArchiveTest, AFolderInTheArchivesPlaceIsMovedAsideAndWritingGoesOn) {
    for (bool readFirst : {true, false}) {
        SCOPED_TRACE(readFirst ? "read first" : "write first");
        TempRoot root;
        auto file = root.path() / "archive";
        std::filesystem::create_directories(file / "inside");
        std::string logged;
        platform::ScopedLogSink sink([&](const std::string& line) { logged += line + "\n"; });
        if (readFirst) {
            EXPECT_TRUE(Archive::read(file).is_null());
        }
        ASSERT_TRUE(Archive::write(Value{{"a", 1}}, file));
        EXPECT_EQ(Archive::read(file), (Value{{"a", 1}}));
        auto aside = keptAside(file);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(std::filesystem::is_directory(aside[0] / "inside"));
        EXPECT_NE(logged.find("unusable"), std::string::npos) << logged;
    }
}

// The bundle's tables are the app's own and stay where they are.
TEST(ArchiveTest, AnUnusableResourceIsLoggedAndLeftInPlace) {
    TempRoot root;
    auto file = root.path() / "table.ac";
    std::ofstream(file) << "pelorin-archive 1\n{";
    EXPECT_TRUE(Archive::readResource(file).is_null());
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(keptAside(file).empty());
}

TEST(ArchiveTest, FormatIsAVersionLineThenJson) {
    EXPECT_EQ(Archive::encode({{"a", "中"}}), "pelorin-archive 1\n{\"a\":\"中\"}\n");
    EXPECT_EQ(Archive::encode(Value()), "pelorin-archive 1\nnull\n");
    EXPECT_EQ(Archive::decode("pelorin-archive 1\n[1,2]"), Value::array({1, 2}));
    EXPECT_EQ(Archive::decode(Archive::encode("a\xff")), "a\uFFFD");
}

} // namespace
