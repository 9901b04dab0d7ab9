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

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return std::filesystem::temp_directory_path();
}

std::filesystem::path defaultRoot() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::filesystem::path(data) / kAppFolder;
    return homeFolder() / ".local" / "share" / kAppFolder;
}

std::optional<std::filesystem::path> explicitRoot() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.root;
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
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (!explicitRoot() && runtimeDir && *runtimeDir == '/')
        return made(std::filesystem::path(runtimeDir) / kAppFolder);
    return made(root() / "run");
}

bool AppPaths::ensureDirectory(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    if (folder.has_parent_path() && folder.parent_path() != folder && !ensureDirectory(folder.parent_path()))
        return false;
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    log("app paths: cannot create " + folder.string() + ": " + std::strerror(errno));
    return false;
}

} // namespace platform
