/*
 * Drives the shared UserDefaults store through saves, reloads, restarts and damaged files, each
 * test against its own TempRoot so the store's file starts absent. SetUp clears any argument
 * overrides and reloads, so the singleton drops what an earlier test left in memory and reads the
 * new root. Helpers read the file straight from disk, as the next launch would, and list the
 * copies the store sets aside when its file cannot be used.
 */
#include "platform/core/UserDefaults.h"

#include "TempRoot.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::UserDefaults;
using platform::Value;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        defaults().setArgumentDomain({});
        defaults().reload();
    }
    void TearDown() override { defaults().setArgumentDomain({}); }

    static UserDefaults& defaults() { return UserDefaults::standard(); }
    // Reading the file afresh is what the next launch of the app sees.
    static Value fileContents() {
        auto text = platform::AtomicFile::read(defaults().filePath());
        return text ? Value::parse(*text, nullptr, false) : Value();
    }
    std::vector<std::filesystem::path> corruptCopies() const {
        std::vector<std::filesystem::path> found;
        // Set-aside copies sit beside defaults.json with names starting defaults.json.corrupt-;
        // nothing else in the folder is counted.
        for (const auto& entry : std::filesystem::directory_iterator(defaults().filePath().parent_path()))
            if (entry.path().filename().string().starts_with("defaults.json.corrupt-"))
                found.push_back(entry.path());
        return found;
    }

    // Built before SetUp runs, so the reload there already sees this test's empty root.
    TempRoot root_;
};

TEST_F(UserDefaultsTest, ValuesSurviveARestart) {
    Value login = {{"status", 0}, {"worker", {{"id", "17"}, {"name", "王芳"}}}};
    defaults().setObject(login, "loginReply");
    defaults().setObject("192.168.1.120", "host");
    defaults().setObject(Value::array({1, 2.5, "三"}), "list");
    ASSERT_TRUE(defaults().synchronize());

    // Changed in memory only; the reload below must discard it and bring back what synchronize
    // wrote.
    defaults().setObject("unsaved", "host");
    defaults().reload();

    EXPECT_EQ(defaults().objectForKey("loginReply"), login);
    EXPECT_EQ(defaults().objectForKey("host"), "192.168.1.120");
    EXPECT_EQ(defaults().objectForKey("list"), Value::array({1, 2.5, "三"}));
    EXPECT_TRUE(defaults().objectForKey("absent").is_null());
}

TEST_F(UserDefaultsTest, NullOrRemoveDeletesTheKeyOnDisk) {
    defaults().setObject("a", "one");
    defaults().setObject("b", "two");
    ASSERT_TRUE(defaults().synchronize());
    // Storing a null Value removes the key just as removeObject does, so the file ends as an empty
    // object rather than holding nulls.
    defaults().setObject(Value(), "one");
    defaults().removeObject("two");
    ASSERT_TRUE(defaults().synchronize());
    defaults().reload();
    EXPECT_TRUE(defaults().objectForKey("one").is_null());
    EXPECT_TRUE(defaults().objectForKey("two").is_null());
    EXPECT_EQ(fileContents(), Value::object());
}

TEST_F(UserDefaultsTest, NullsAreDroppedWhenStoring) {
    Value reply = {
        {"status", 0},
        {"msg", nullptr},
        {"worker", {{"id", "17"}, {"picurl", nullptr}, {"tags", {"a", nullptr, {{"x", nullptr}}}}}}};
    defaults().setObject(reply, "loginReply");
    ASSERT_TRUE(defaults().synchronize());
    // Nulls go at every depth, even inside arrays: ["a", null, {"x": null}] becomes ["a", {}], and
    // the emptied object stays. Memory and disk hold the same stripped form.
    Value expected = {{"status", 0}, {"worker", {{"id", "17"}, {"tags", {"a", Value::object()}}}}};
    EXPECT_EQ(defaults().objectForKey("loginReply"), expected);
    EXPECT_EQ(fileContents()["loginReply"], expected);
}

TEST_F(UserDefaultsTest, MalformedUtf8IsSavedWithReplacementCharacters) {
    defaults().setObject(Value({{"name", "王\xff"}}), "worker");
    ASSERT_TRUE(defaults().synchronize());
    defaults().reload();
    EXPECT_EQ(defaults().objectForKey("worker"), Value({{"name", "王\uFFFD"}}));
}

TEST_F(UserDefaultsTest, FileIsPrivateToTheUser) {
    defaults().setObject("secret", "login");
    ASSERT_TRUE(defaults().synchronize());
    struct stat info {};
    ASSERT_EQ(::stat(defaults().filePath().c_str(), &info), 0);
    // Only the permission bits count: the file must be 0600 and the root folder 0700.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(root_.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(UserDefaultsTest, ArgumentDomainOverridesWithoutStoring) {
    defaults().setObject("stored.example", "host");
    defaults().setObject("1", "flag");
    ASSERT_TRUE(defaults().synchronize());

    // The first element is the program name. --screen is no defaults key, each -key takes the next
    // element, read as JSON when it parses ("3" gives 3) and as text otherwise, and -dangling,
    // with nothing after it, is dropped.
    defaults().setArgumentDomain({"pelorin-worker", "--screen", "375x667", "-host", "127.0.0.1:8080", "-push",
                                  R"({"video":"-1"})", "-count", "3", "-dangling"});
    EXPECT_EQ(defaults().objectForKey("host"), "127.0.0.1:8080");
    EXPECT_EQ(defaults().objectForKey("push"), Value({{"video", "-1"}}));
    EXPECT_EQ(defaults().objectForKey("count"), 3);
    EXPECT_EQ(defaults().objectForKey("flag"), "1");
    EXPECT_TRUE(defaults().objectForKey("screen").is_null());
    EXPECT_TRUE(defaults().objectForKey("dangling").is_null());

    defaults().setObject("changed", "flag");
    ASSERT_TRUE(defaults().synchronize());
    // Overrides never reach the file: only stored values, with the new flag, are written.
    EXPECT_EQ(fileContents(), Value({{"host", "stored.example"}, {"flag", "changed"}}));
    defaults().setArgumentDomain({});
    EXPECT_EQ(defaults().objectForKey("host"), "stored.example");
}

// Each case is a file the store cannot use: cut-off JSON, JSON that is not an object, raw bytes,
// nesting ten thousand deep. Reload must set it aside byte for byte, leave no defaults.json, log
// one line naming the copy, and still save afterwards.
TEST_F(UserDefaultsTest, UnusableFileIsKeptAsideAndTheAppStartsEmpty) {
    struct Case {
        const char* name;
        std::string contents;
    } cases[] = {
        {"truncated", R"({"host": "10.0.0)"},
        {"not an object", R"(["host"])"},
        {"binary", std::string("\0\xff\xfe", 3)},
        {"nested too deep", R"({"host": )" + std::string(10000, '[') + std::string(10000, ']') + "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(defaults().filePath().parent_path());
        // Copies from the previous case are removed so the count of one below belongs to this
        // case.
        for (const auto& old : corruptCopies())
            std::filesystem::remove(old);
        std::ofstream(defaults().filePath(), std::ios::binary) << c.contents;
        std::vector<std::string> lines;
        // Collects log lines while the sink lives, for this pass of the loop only.
        platform::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });

        defaults().reload();

        EXPECT_TRUE(defaults().objectForKey("host").is_null());
        auto copies = corruptCopies();
        ASSERT_EQ(copies.size(), 1u);
        std::ifstream kept(copies[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.contents);
        EXPECT_FALSE(std::filesystem::exists(defaults().filePath()));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("defaults.json.corrupt-"), std::string::npos) << lines[0];

        defaults().setObject("fresh", "host");
        ASSERT_TRUE(defaults().synchronize());
        defaults().reload();
        EXPECT_EQ(defaults().objectForKey("host"), "fresh");
    }
}

TEST_F(UserDefaultsTest, UnreadablePathIsMovedAsideToo) {
    // A folder where the file should be cannot be read as a file, even by root.
    std::filesystem::create_directories(defaults().filePath() / "inside");
    std::vector<std::string> lines;
    platform::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });

    // A path that cannot be read as a file is handled like a corrupt one: one copy, one log line,
    // then an empty store.
    defaults().reload();

    EXPECT_TRUE(defaults().objectForKey("host").is_null());
    auto copies = corruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(copies[0] / "inside")); // kept, not deleted
    ASSERT_EQ(lines.size(), 1u);
    defaults().setObject("fresh", "host");
    ASSERT_TRUE(defaults().synchronize());
    EXPECT_EQ(fileContents(), Value({{"host", "fresh"}}));
}

// A child process rewrites the file with a 2 MiB value and is killed mid-write, so the old file
// must stay byte for byte, load fine, and leave no set-aside copy or stray file.
TEST_F(UserDefaultsTest, WriterKilledMidWriteLeavesTheOldFileWhole) {
    Value old = {{"host", "old.example"}, {"login", {{"account", "w1"}, {"password", "123456"}}}};
    for (const auto& [key, value] : old.items())
        defaults().setObject(value, key);
    ASSERT_TRUE(defaults().synchronize());
    auto before = platform::AtomicFile::read(defaults().filePath());
    ASSERT_TRUE(before);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Tell the parent once the new contents are half on disk, then wait to be killed.
        platform::AtomicFile::setChunkHookForTesting([&](std::size_t written) {
            // The hook sees the running byte count and stays quiet until 512 KiB of the roughly 2
            // MiB file are written.
            if (written < 512 * 1024)
                return;
            char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            for (;;)
                ::pause();
        });
        defaults().setObject(std::string(2 * 1024 * 1024, 'x'), "host");
        // Reached only if the hook never stops the child; the following _exit skips atexit
        // handlers and static destructors in this copy of the test process.
        defaults().synchronize();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // Death by signal shows the child was killed inside the write rather than finishing it.
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(platform::AtomicFile::read(defaults().filePath()), before);
    defaults().reload();
    EXPECT_EQ(defaults().objectForKey("host"), "old.example");
    EXPECT_EQ(defaults().objectForKey("login"), old["login"]);
    EXPECT_TRUE(corruptCopies().empty());
    for (const auto& entry : std::filesystem::directory_iterator(defaults().filePath().parent_path()))
        EXPECT_EQ(entry.path().filename(), "defaults.json") << "leftover " << entry.path();
}

TEST_F(UserDefaultsTest, ANewRootMeansItsOwnDefaults) {
    defaults().setObject("first", "host");
    ASSERT_TRUE(defaults().synchronize());
    // An unsaved change on the first root; the final check shows it never reaches that root's
    // file.
    defaults().setObject("unsaved", "host");
    {
        TempRoot other;
        EXPECT_TRUE(defaults().objectForKey("host").is_null());
        defaults().setObject("second", "host");
        EXPECT_TRUE(defaults().synchronize());
        // Back on the first root the store reads "first", not the unsaved value.
        platform::AppPaths::setRoot(root_.path());
        EXPECT_EQ(defaults().objectForKey("host"), "first");
        platform::AppPaths::setRoot(other.path());
        EXPECT_EQ(defaults().objectForKey("host"), "second");
        // Restored before other goes out of scope and removes its folder.
        platform::AppPaths::setRoot(root_.path());
    }
    // Runs any save still pending on the main run loop before the file is read.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(fileContents(), Value({{"host", "first"}}));
}

TEST_F(UserDefaultsTest, ChangesAreSavedByTheRunLoopWithoutSynchronize) {
    defaults().setObject("later", "host");
    EXPECT_FALSE(std::filesystem::exists(defaults().filePath()));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(fileContents(), Value({{"host", "later"}}));
}

} // namespace
