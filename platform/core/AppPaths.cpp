/*
 * Resolves the app's folders from an explicit root that setRoot stores under a mutex, or else from
 * XDG_DATA_HOME or the home folder. Every accessor builds on root() and passes its path through
 * ensureDirectory, so each call creates missing folders and tightens the folder to 0700. runtime()
 * only creates its folder and leaves the mode as found.
 */
#include "platform/core/AppPaths.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr const char* kAppFolder = "pelorin-worker";

struct PathState {
    std::mutex mutex;
    std::optional<std::filesystem::path> root;
};

PathState& state() {
    static PathState s;
    return s;
}

// HOME is tried first, then the user's password entry, and the temporary folder only when both are
// missing or empty.
std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return std::filesystem::temp_directory_path();
}

std::filesystem::path defaultRoot() {
    // Only an absolute XDG_DATA_HOME is used; a relative or empty one falls back to
    // ~/.local/share.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::filesystem::path(data) / kAppFolder;
    return homeFolder() / ".local" / "share" / kAppFolder;
}

// A copy is taken under the lock, so a concurrent setRoot is seen either whole or not at all.
std::optional<std::filesystem::path> explicitRoot() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.root;
}

// Creates what is missing of the path, each new folder 0700; existing ones are left as found.
bool createFolders(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    // Parents are created first by recursion. The parent_path() != folder test stops at "/", whose
    // parent is itself.
    if (folder.has_parent_path() && folder.parent_path() != folder && !createFolders(folder.parent_path()))
        return false;
    // EEXIST covers a folder that another process made between the check above and this mkdir.
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    log("app paths: cannot create " + folder.string() + ": " + std::strerror(errno));
    return false;
}

std::filesystem::path made(std::filesystem::path folder) {
    AppPaths::ensureDirectory(folder);
    return folder;
}

} // namespace

void AppPaths::setRoot(std::filesystem::path root) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (root.empty())
        s.root.reset();
    else
        s.root = std::move(root);
}

std::filesystem::path AppPaths::root() {
    return made(explicitRoot().value_or(defaultRoot()));
}

std::filesystem::path AppPaths::documents() {
    return made(root() / "Documents");
}

std::filesystem::path AppPaths::library() {
    return made(root() / "Library");
}

std::filesystem::path AppPaths::caches() {
    return made(library() / "Caches");
}

std::filesystem::path AppPaths::runtime() {
    // Not tightened: the push inbox refuses a runtime folder that is not private, and says so.
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    // XDG_RUNTIME_DIR is used only when no root was set and it is absolute. After
    // setRoot("/tmp/t"), runtime() is /tmp/t/run.
    auto folder = !explicitRoot() && runtimeDir && *runtimeDir == '/'
                      ? std::filesystem::path(runtimeDir) / kAppFolder
                      : root() / "run";
    createFolders(folder);
    return folder;
}

bool AppPaths::ensureDirectory(const std::filesystem::path& folder) {
    if (!createFolders(folder))
        return false;
    // A folder found open to others (made under a loose umask, or by hand) is closed; one that
    // belongs to someone else is not used.
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        log("app paths: cannot read " + folder.string() + ": " + std::strerror(errno));
        return false;
    }
    // The owner is compared with the effective user id.
    if (info.st_uid != ::geteuid()) {
        log("app paths: " + folder.string() + " belongs to user " + std::to_string(info.st_uid) +
            ", not to this user; not using it");
        return false;
    }
    // 07777 keeps the setuid, setgid and sticky bits with the permissions. A folder at 0755 or
    // 02700 is therefore changed to 0700.
    if ((info.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
        log("app paths: cannot make " + folder.string() + " private: " + std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace platform
