/*
 * Checks the credential stores: a shared contract run against both the file store and the
 * in-memory store, then the file store's permissions, persistence and handling of unreadable
 * files, and the default store's fallback to a file when no session bus is found. Secrets are
 * keyed by service and account.
 */
#include "platform/core/Log.h"
#include "platform/device/FileCredentialStore.h"
#include "platform/testing/InMemoryCredentialStore.h"
#include "platform/testing/TemporaryFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
namespace pt = platform::testing;

namespace {

mode_t permissions(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // Only the permission bits are kept; a failed stat is recorded as a test failure and yields 0.
    return info.st_mode & 0777;
}

// The same contract holds for the fallback file and for the tests' in-memory store.
template <typename Store> struct CredentialStoreContract : ::testing::Test {
    pt::TemporaryFolder folder;
    // folder is declared before store, so it is already built when make() asks it for a path.
    std::shared_ptr<CredentialStore> store = make();

    std::shared_ptr<CredentialStore> make() {
        if constexpr (std::is_same_v<Store, FileCredentialStore>)
            return std::make_shared<FileCredentialStore>(folder.file("private"));
        else
            return std::make_shared<Store>();
    }
};
using Stores = ::testing::Types<FileCredentialStore, pt::InMemoryCredentialStore>;
TYPED_TEST_SUITE(CredentialStoreContract, Stores);

} // namespace

TYPED_TEST(CredentialStoreContract, KeepsOneSecretPerServiceAndAccount) {
    auto& store = *this->store;
    EXPECT_FALSE(store.secret("worker", "13800000000"));
    ASSERT_TRUE(store.setSecret("worker", "13800000000", "s3cret"));
    ASSERT_TRUE(store.setSecret("worker", "13900000000", "other"));
    ASSERT_TRUE(store.setSecret("admin", "13800000000", "third"));
    // Setting an existing service and account replaces the secret and leaves the other entries
    // alone.
    ASSERT_TRUE(store.setSecret("worker", "13800000000", "changed"));

    EXPECT_EQ(store.secret("worker", "13800000000"), "changed");
    EXPECT_EQ(store.secret("worker", "13900000000"), "other");
    EXPECT_EQ(store.secret("admin", "13800000000"), "third");

    EXPECT_TRUE(store.removeSecret("worker", "13800000000"));
    // Removing a secret that is already gone still succeeds.
    EXPECT_TRUE(store.removeSecret("worker", "13800000000"));
    EXPECT_FALSE(store.secret("worker", "13800000000"));
    EXPECT_EQ(store.secret("worker", "13900000000"), "other");
}

TEST(FileCredentialStore, FileIsOwnerOnlyInAnOwnerOnlyFolderAndOutlivesTheStore) {
    pt::TemporaryFolder folder;
    std::string privateFolder = folder.file("Library");
    {
        FileCredentialStore store(privateFolder);
        ASSERT_TRUE(store.setSecret("worker", "w1", "pa55word"));
        EXPECT_EQ(permissions(store.path()), 0600u);
        EXPECT_EQ(permissions(privateFolder), 0700u);
    }
    // The first store is closed before reopening, so the secret is read back from the file.
    FileCredentialStore reopened(privateFolder);
    EXPECT_EQ(reopened.secret("worker", "w1"), "pa55word");
}

TEST(FileCredentialStore, ReplacesAFileThatOthersCouldReadWithAnOwnerOnlyOne) {
    pt::TemporaryFolder folder;
    FileCredentialStore store(folder.path());
    int fd = open(store.path().c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // fchmod sets 0644 exactly, which open's mode alone might not do once the umask is applied.
    ASSERT_EQ(fchmod(fd, 0644), 0);
    close(fd);

    ASSERT_TRUE(store.setSecret("worker", "w1", "pa55word"));
    EXPECT_EQ(permissions(store.path()), 0600u);
    EXPECT_EQ(store.secret("worker", "w1"), "pa55word");
}

// A file the store cannot read may still hold other accounts' passwords that a person can
// recover: it is kept aside, never written over, and the secrets in it never reach the log.
TEST(FileCredentialStore, AnUnreadableFileIsKeptAsideAndSecretsNeverReachTheLog) {
    // Each case is a file the store cannot read: broken JSON, the wrong shape at the top, a
    // service or a password of the wrong type, or 5000 levels of nesting.
    struct Case {
        const char* name;
        std::string contents;
    } cases[] = {
        {"truncated", R"({"worker": {"13900000000": "other-pa55", "w1": )"},
        {"not an object", R"(["worker", "13900000000", "other-pa55"])"},
        {"nested too deep", R"({"worker": {"13900000000": "other-pa55"}, "x": )" + std::string(5000, '[') +
                                std::string(5000, ']') + "}"},
        {"a service that is not an object", R"({"worker": "13900000000", "admin": {"a": "other-pa55"}})"},
        {"a service that is a list", R"({"worker": ["w1", "pa55"]})"},
        {"a password that is not a text", R"({"worker": {"w1": 5, "13900000000": "other-pa55"}})"},
        {"a password that is an object", R"({"worker": {"w1": {"w1": "pa55"}}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, so exactly one file put aside is expected.
        pt::TemporaryFolder folder;
        FileCredentialStore store(folder.path());
        std::ofstream(store.path()) << c.contents;
        std::string logged;
        ScopedLogSink sink([&](const std::string& line) { logged += line + "\n"; });

        EXPECT_FALSE(store.secret("worker", "w1"));
        // With an unreadable file, reading finds nothing and removing still succeeds, and setting
        // then writes a new file that reads back.
        EXPECT_TRUE(store.removeSecret("worker", "w1"));
        ASSERT_TRUE(store.setSecret("worker", "w1", "pa55word"));
        EXPECT_EQ(store.secret("worker", "w1"), "pa55word");

        std::vector<std::filesystem::path> aside;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename().string().starts_with("credentials.json.corrupt-"))
                aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), 1u);
        std::ifstream kept(aside[0]);
        // The file put aside keeps the original bytes unchanged.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.contents);
        EXPECT_NE(logged.find("unreadable"), std::string::npos) << logged;
        EXPECT_NE(logged.find(aside[0].filename().string()), std::string::npos) << logged;
        // Neither the old secrets ("other-pa55") nor the new one ("pa55word") may appear in the
        // log.
        EXPECT_EQ(logged.find("pa55"), std::string::npos) << logged;
    }
}

TEST(CredentialStoreDefault, FallsBackToTheFileAtOnceWithoutASessionBus) {
    pt::TemporaryFolder folder;
    std::string savedAddress =
        std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
    std::string savedRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // With no bus address and a runtime folder that is empty, there is no session bus to find.
    setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);

    auto store = CredentialStore::makeDefault(folder.file("private"));

    // The environment is restored before any assertion, since a failed ASSERT returns early and
    // would leave it changed.
    if (!savedAddress.empty())
        setenv("DBUS_SESSION_BUS_ADDRESS", savedAddress.c_str(), 1);
    savedRuntime.empty() ? unsetenv("XDG_RUNTIME_DIR") : setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    // A non-null cast shows the default store fell back to a file.
    auto* file = dynamic_cast<FileCredentialStore*>(store.get());
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(store->setSecret("worker", "w1", "pa55word"));
    EXPECT_EQ(permissions(file->path()), 0600u);
}
