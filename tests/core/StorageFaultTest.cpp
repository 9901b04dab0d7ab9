#include "TempRoot.h"
#include "platform/core/Archive.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/FileCredentialStore.h"
#include "platform/testing/SmallFilesystem.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::AtomicFile;
using platform::UserDefaults;
using platform::Value;
using platform::testing::SmallFilesystem;

namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Files in the folder whose names hold the part.
std::vector<std::filesystem::path> named(const std::filesystem::path& folder, const std::string& part) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(part) != std::string::npos)
            found.push_back(entry.path());
    return found;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

class StorageFault : public ::testing::Test {
protected:
    void SetUp() override {
        defaults().setArgumentDomain({});
        defaults().reload();
    }
    void TearDown() override { platform::RunLoop::main().runUntilIdle(); }

    static UserDefaults& defaults() { return UserDefaults::standard(); }
    static std::filesystem::path file() { return defaults().filePath(); }
    // The app root on a tmpfs of its own, or a skip that says why there is none.
    bool onSmallDisk() {
        if (!disk_.available())
            return false;
        platform::AppPaths::setRoot(disk_.path());
        defaults().reload();
        return true;
    }

    TempRoot root_;
    SmallFilesystem disk_;
    std::vector<std::string> lines_;
    platform::ScopedLogSink sink_{[this](const std::string& line) { lines_.push_back(line); }};
};

TEST_F(StorageFault, aFileCutOffKeepsTheEntriesWrittenWholeBeforeTheCut) {
    // The account holds the marks the scan looks for, so a cut inside it shows they are skipped.
    const Value saved = {{"host", "10.0.0.7"},
                         {"login", {{"account", "w,0}1\"x"}}},
                         {"loginReply", {{"status", 0}, {"worker", {{"id", "17"}, {"name", "王芳"}}}}},
                         {"push", {{"video", "-1"}, {"startTime", "07:30"}}}};
    for (const auto& [key, value] : saved.items())
        defaults().setObject(value, key);
    ASSERT_TRUE(defaults().synchronize());
    const std::string whole = contents(file());
    auto after = [&whole](const std::string& text) { return whole.find(text) + text.size(); };

    struct Case {
        const char* name;
        std::size_t length;
        std::vector<std::string> kept;
    } cases[] = {
        {"empty", 0, {}},
        {"one byte", 1, {}},
        {"inside the first value", after("\"10.0."), {}},
        {"right after the first comma", after("\"10.0.0.7\","), {"host"}},
        {"inside a text after its comma", after("\"w,"), {"host"}},
        {"inside a text after its brace", after("\"w,0}"), {"host"}},
        {"inside an entry", after("\"worker\":{"), {"host", "login"}},
        {"all but the closing brace", whole.size() - 1, {"host", "login", "loginReply"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& old : named(file().parent_path(), "defaults.json.corrupt-"))
            std::filesystem::remove(old);
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << whole.substr(0, c.length);
        lines_.clear();

        defaults().reload();

        Value expected = Value::object();
        for (const auto& key : c.kept)
            expected[key] = saved[key];
        for (const auto& [key, value] : saved.items())
            EXPECT_EQ(defaults().objectForKey(key), expected.contains(key) ? value : Value()) << key;
        auto copies = named(file().parent_path(), "defaults.json.corrupt-");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(contents(copies[0]), whole.substr(0, c.length));
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_NE(lines_[0].find(copies[0].filename().string()), std::string::npos) << lines_[0];
        EXPECT_NE(lines_[0].find(c.kept.empty() ? "starting empty" : "kept what was whole: "),
                  std::string::npos)
            << lines_[0];

        // What was kept is on disk again once the loop turns, not only in memory.
        platform::RunLoop::main().runUntilIdle();
        defaults().reload();
        EXPECT_EQ(named(file().parent_path(), "defaults.json.corrupt-").size(), 1u);
        for (const auto& [key, value] : saved.items())
            EXPECT_EQ(defaults().objectForKey(key), expected.contains(key) ? value : Value()) << key;
    }
}

TEST_F(StorageFault, readingGivesNothingForWhatIsNoRegularFileAndNeverHangs) {
    auto folder = root_.path() / "a folder";
    auto pipe = root_.path() / "a pipe";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        const char* reason;
    } cases[] = {
        {folder, "Is a directory"}, {pipe, "not a regular file"}, {root_.path() / "missing", "No such"}};
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(AtomicFile::read(c.path, &reason)) << c.path;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }

    // A defaults file turned into a pipe, or into a link that cannot be followed, is no missing
    // file: it is kept aside and logged like any unusable one.
    std::filesystem::create_directories(file().parent_path());
    const std::function<void()> makers[] = {
        [] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); },
        [] { std::filesystem::create_symlink(file().filename(), file()); },
    };
    for (const auto& make : makers) {
        make();
        lines_.clear();
        defaults().reload();
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file())));
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_NE(lines_[0].find("is unusable"), std::string::npos) << lines_[0];
    }
    EXPECT_EQ(named(file().parent_path(), "defaults.json.corrupt-").size(), 2u);
}

TEST_F(StorageFault, anUnusableFileThatCannotBeMovedIsNeverSavedOver) {
    if (!onSmallDisk())
        GTEST_SKIP() << disk_.why();
    ASSERT_TRUE(platform::AppPaths::ensureDirectory(file().parent_path()));
    const std::string damaged = R"({"login": {"account": "w01"}, "loginReply": {"worker": )";
    std::ofstream(file(), std::ios::binary) << damaged;
    ASSERT_TRUE(disk_.setReadOnly(true));

    defaults().reload();
    defaults().setObject("new", "token");
    EXPECT_FALSE(defaults().synchronize());
    EXPECT_EQ(contents(file()), damaged);
    EXPECT_EQ(defaults().objectForKey("login"), Value({{"account", "w01"}}));

    // Once the disk takes writes again, the damaged file is moved aside before anything is saved.
    ASSERT_TRUE(disk_.setReadOnly(false));
    EXPECT_TRUE(defaults().synchronize());
    auto copies = named(file().parent_path(), "defaults.json.corrupt-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(contents(copies[0]), damaged);
    defaults().reload();
    EXPECT_EQ(defaults().objectForKey("token"), "new");
    EXPECT_EQ(defaults().objectForKey("login"), Value({{"account", "w01"}}));
    std::string log = joined(lines_);
    EXPECT_NE(log.find("could not be moved (Read-only file system)"), std::string::npos) << log;
    EXPECT_NE(log.find("not saving over the unusable"), std::string::npos) << log;
}

// Every store that writes through AtomicFile, on a disk that refuses the write: the save says
// no, the log says why, and the copy on disk is still the last good one.
TEST_F(StorageFault, aRefusedSaveIsLoggedAndKeepsThePreviousCopy) {
    if (!onSmallDisk())
        GTEST_SKIP() << disk_.why();
    struct Store {
        const char* name;
        std::function<bool(const std::string&)> save;
        std::function<std::string()> read;
        std::filesystem::path folder;
    };
    auto archive = platform::AppPaths::documents() / "garments.archive";
    auto credentials =
        std::make_shared<platform::FileCredentialStore>(platform::AppPaths::library().string());
    const Store stores[] = {
        {"user defaults",
         [](const std::string& text) {
             defaults().setObject(text, "login");
             return defaults().synchronize();
         },
         [] {
             defaults().reload();
             return platform::describe(defaults().objectForKey("login"));
         },
         file().parent_path()},
        {"archive", [&](const std::string& text) { return platform::Archive::write(text, archive); },
         [&] { return platform::describe(platform::Archive::read(archive)); }, archive.parent_path()},
        {"credentials",
         [&](const std::string& text) { return credentials->setSecret("pelorin-worker", "w01", text); },
         [&] { return credentials->secret("pelorin-worker", "w01").value_or("(none)"); },
         platform::AppPaths::library()},
    };
    struct Refusal {
        const char* name;
        std::function<bool()> make;
        std::function<bool()> undo;
        const char* logged;
    } refusals[] = {
        {"full", [this] { return disk_.fill(); },
         [this] {
             disk_.freeUp();
             return true;
         },
         "No space left"},
        {"read-only", [this] { return disk_.setReadOnly(true); }, [this] { return disk_.setReadOnly(false); },
         "Read-only file system"},
    };
    for (const auto& refusal : refusals) {
        for (const auto& store : stores) {
            SCOPED_TRACE(std::string(store.name) + " on a " + refusal.name + " disk");
            ASSERT_TRUE(store.save("first"));
            ASSERT_TRUE(refusal.make());
            lines_.clear();

            EXPECT_FALSE(store.save(std::string(64 * 1024, 'x')));
            EXPECT_EQ(store.read(), "first");
            EXPECT_NE(joined(lines_).find(refusal.logged), std::string::npos) << joined(lines_);
            EXPECT_TRUE(named(store.folder, ".tmp-").empty());

            ASSERT_TRUE(refusal.undo());
            EXPECT_TRUE(store.save("second"));
            EXPECT_EQ(store.read(), "second");
        }
    }
}

// Clearing is archiving nothing: where the empty archive cannot be written the old one goes,
// so nobody reads back what was meant to be cleared.
TEST_F(StorageFault, clearingAnArchiveOnAFullDiskStillLeavesNothingToRead) {
    if (!onSmallDisk())
        GTEST_SKIP() << disk_.why();
    auto archive = platform::AppPaths::documents() / "garments.archive";
    ASSERT_TRUE(platform::Archive::write(Value{{"orderId", "9"}, {"array2", {"衬衫"}}}, archive));
    ASSERT_TRUE(disk_.fill());

    EXPECT_TRUE(platform::Archive::write(Value(), archive));
    EXPECT_TRUE(platform::Archive::read(archive).is_null());
    EXPECT_FALSE(std::filesystem::exists(archive));
    EXPECT_NE(joined(lines_).find("removed"), std::string::npos) << joined(lines_);
}

} // namespace
