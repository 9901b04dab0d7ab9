/*
 * Checks where AppPaths puts its folders and what permissions it leaves on them, using the root
 * that TempRoot provides. The first test expects every accessor to return a path under that root
 * and to have created it as a directory with mode 0700. The second test opens the folders up
 * first: the data folders and the root are expected to be tightened, while the runtime folder
 * keeps its mode. The last test clears the root with setRoot({}) so the defaults come from
 * XDG_DATA_HOME, HOME and XDG_RUNTIME_DIR, which ScopedEnv sets for each case and then restores.
 */
#include "TempRoot.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace {

// Calling an accessor must also create the folder, because the stat below fails on a path that
// does not exist yet.
TEST(AppPathsTest, FoldersLiveUnderTheRootWithMode0700) {
    TempRoot root;
    struct Case {
        std::filesystem::path actual;
        std::filesystem::path expected;
    } cases[] = {
        {platform::AppPaths::documents(), root.path() / "Documents"},
        {platform::AppPaths::library(), root.path() / "Library"},
        {platform::AppPaths::caches(), root.path() / "Library" / "Caches"},
        {platform::AppPaths::runtime(), root.path() / "run"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
        struct stat info {};
        ASSERT_EQ(::stat(c.actual.c_str(), &info), 0) << c.actual;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // Masking with 0777 keeps only the permission bits and drops the file-type bits. For
        // example, a directory whose st_mode is 040700 gives 0700.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << c.actual;
    }
}

// Folders made under a loose umask, or opened up by hand, are closed again when the app reuses
// them for its data. The runtime folder is left as found: the push inbox refuses it instead.
TEST(AppPathsTest, DataFoldersFoundOpenAreTightenedTheRuntimeFolderIsNot) {
    TempRoot root;
    // chmod is not affected by the umask, so each folder really ends up 0777 before AppPaths sees
    // it.
    for (const char* name : {"Documents", "Library", "Library/Caches", "run", "Mine"}) {
        std::filesystem::create_directories(root.path() / name);
        ASSERT_EQ(::chmod((root.path() / name).c_str(), 0777), 0);
    }
    // The root is left at 0755 so the root() case below shows that it is tightened too.
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
    struct Case {
        std::filesystem::path folder;
        unsigned mode;
    } cases[] = {
        {platform::AppPaths::documents(), 0700},
        {platform::AppPaths::caches(), 0700},
        {platform::AppPaths::library(), 0700},
        {platform::AppPaths::root(), 0700},
        {platform::AppPaths::ensureDirectory(root.path() / "Mine") ? root.path() / "Mine" : "", 0700},
        {platform::AppPaths::runtime(), 0777},
    };
    // For the "Mine" case, a false result from ensureDirectory leaves an empty path, which makes
    // the stat assertion fail.
    for (const auto& c : cases) {
        struct stat info {};
        ASSERT_EQ(::stat(c.folder.c_str(), &info), 0) << c.folder;
        EXPECT_EQ(info.st_mode & 0777, c.mode) << c.folder;
    }
}

// Sets environment variables for its lifetime (null unsets), then restores them.
class ScopedEnv {
public:
    // Only the first set for a name records its earlier value, so the destructor restores the
    // value from before this object touched it, however many times the name is set.
    void set(const char* name, const std::optional<std::filesystem::path>& value) {
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // Calling set here only reads saved_, because every name is already a key. This means the map
    // is never changed while it is being iterated.
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_)
            set(name.c_str(), value ? std::optional<std::filesystem::path>(*value) : std::nullopt);
    }

private:
    // A nullopt entry means the variable was unset and is unset again on restore.
    std::map<std::string, std::optional<std::string>> saved_;
};

// In the first case, both XDG variables are set, so the root and the runtime folder follow them.
// In the other two cases, no usable XDG value is given, so the root falls back to
// HOME/.local/share and the runtime folder becomes "run" inside that root.
TEST(AppPathsTest, DefaultLocationsFollowXdgVariables) {
    TempRoot scratch;
    const auto& t = scratch.path();
    struct Case {
        std::optional<std::filesystem::path> dataHome, home, runtimeDir;
        std::filesystem::path root, runtime;
    } cases[] = {
        {t / "data", t / "home", t / "rt", t / "data/pelorin-worker", t / "rt/pelorin-worker"},
        {std::nullopt, t / "home", std::nullopt, t / "home/.local/share/pelorin-worker",
         t / "home/.local/share/pelorin-worker/run"},
        // Relative XDG paths are invalid by the XDG rules and are ignored.
        {"relative", t / "home", "relative", t / "home/.local/share/pelorin-worker",
         t / "home/.local/share/pelorin-worker/run"},
    };
    for (const auto& c : cases) {
        // The ScopedEnv is declared inside the loop so each case's variables are restored before
        // the next case sets its own.
        ScopedEnv env;
        env.set("XDG_DATA_HOME", c.dataHome);
        env.set("HOME", c.home);
        env.set("XDG_RUNTIME_DIR", c.runtimeDir);
        platform::AppPaths::setRoot({});
        EXPECT_EQ(platform::AppPaths::root(), c.root);
        EXPECT_EQ(platform::AppPaths::documents(), c.root / "Documents");
        EXPECT_EQ(platform::AppPaths::runtime(), c.runtime);
        // The runtime folder is created as well as named.
        EXPECT_TRUE(std::filesystem::is_directory(c.runtime));
    }
    // An explicit root keeps the runtime folder away from the shared one.
    ScopedEnv env;
    env.set("XDG_RUNTIME_DIR", t / "rt");
    // Here XDG_RUNTIME_DIR is set, but the runtime folder still goes under the explicit root.
    platform::AppPaths::setRoot(t / "explicit");
    EXPECT_EQ(platform::AppPaths::runtime(), t / "explicit/run");
}

} // namespace
