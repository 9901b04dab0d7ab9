/*
 * Finds read-only resource files by bare file name and answers info values. findFile holds the
 * mutex and builds an Index of the resource root on first use or when the root changes. On a miss
 * it scans again only when the index reports the tree changed, so repeated lookups of an absent
 * file cost a check of folder time stamps, not a new walk. Info values come from per-instance
 * overrides first, then from a built-in table.
 */
#include "platform/core/Bundle.h"

#include "platform/core/BuildInfo.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

// A snapshot of one root: each regular file's name mapped to one chosen path, and each folder's
// time stamp at scan time.
struct Bundle::Index {
    using Clock = std::filesystem::file_time_type::clock;

    std::filesystem::path root;
    std::map<std::string, std::filesystem::path> files;
    std::vector<std::pair<std::filesystem::path, std::filesystem::file_time_type>> folders;
    // A folder changed within the last moments may change again inside the same time-stamp
    // tick, so its time stamp cannot prove that nothing was added since.
    bool settled = true;

    explicit Index(std::filesystem::path folder) : root(std::move(folder)) {
        // A folder stamped within the last two seconds leaves the snapshot unsettled; changed()
        // then reports true, so every miss scans again until a scan finds the tree quiet.
        auto recent = Clock::now() - std::chrono::seconds(2);
        note(root, recent);
        std::error_code error;
        // An iteration error ends the walk early; the folders noted so far are still compared
        // later.
        for (auto it = std::filesystem::recursive_directory_iterator(root, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_directory(error))
                note(it->path(), recent);
            else if (it->is_regular_file(error))
                add(it->path());
        }
    }

    void note(const std::filesystem::path& folder, std::filesystem::file_time_type recent) {
        std::error_code error;
        auto stamp = std::filesystem::last_write_time(folder, error);
        folders.emplace_back(folder, stamp);
        settled = settled && !error && stamp < recent;
    }

    // The shortest, then alphabetically first, path wins: the top of the folder before its
    // subfolders, and never the order in which the file system lists them.
    void add(const std::filesystem::path& path) {
        // With root/sub/x.png listed first and root/x.png after it, the shorter root/x.png
        // replaces it; between root/b/x.png and root/a/x.png, root/a/x.png stays.
        auto [slot, inserted] = files.try_emplace(path.filename().string(), path);
        const auto& best = slot->second;
        if (!inserted && (path.native().size() < best.native().size() ||
                          (path.native().size() == best.native().size() && path < best)))
            slot->second = path;
    }

    // A stamp that differs, or one that cannot be read, counts as a change; adding a file changes
    // its folder's stamp, which is how new files are noticed.
    bool changed() const {
        if (!settled)
            return true;
        std::error_code error;
        for (const auto& [folder, stamp] : folders)
            if (std::filesystem::last_write_time(folder, error) != stamp || error)
                return true;
        return false;
    }

    std::optional<std::filesystem::path> find(const std::string& file) const {
        std::error_code error;
        auto hit = files.find(file);
        // A hit is checked on disk again, so a file removed since the scan counts as a miss, and
        // findFile may then scan again.
        if (hit == files.end() || !std::filesystem::is_regular_file(hit->second, error))
            return std::nullopt;
        return hit->second;
    }
};

Bundle::Bundle() = default;
Bundle::~Bundle() = default;

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

void Bundle::setResourceRoot(std::filesystem::path root) {
    root_ = std::move(root);
}

// An empty environment value is passed over just like an unset one.
std::filesystem::path Bundle::resourceRoot() const {
    if (root_)
        return *root_;
    if (const char* env = std::getenv("PELORIN_RESOURCES"); env && *env)
        return env;
    return std::filesystem::path(PELORIN_SOURCE_DIR) / "resources";
}

std::optional<std::filesystem::path> Bundle::pathForResource(std::string_view name,
                                                             std::string_view type) const {
    if (name.empty())
        return std::nullopt;
    std::string file(name);
    if (!type.empty())
        file.append(".").append(type);
    return findFile(file);
}

std::optional<std::filesystem::path> Bundle::pathForImage(std::string_view name) const {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".png")
        name.remove_suffix(4);
    if (auto doubled = pathForResource(std::string(name).append("@2x"), "png"))
        return doubled;
    return pathForResource(name, "png");
}

std::optional<std::filesystem::path> Bundle::findFile(const std::string& file) const {
    std::lock_guard lock(mutex_);
    auto root = resourceRoot();
    if (!index_ || index_->root != root)
        index_ = std::make_unique<Index>(root);
    if (auto found = index_->find(file))
        return found;
    if (!index_->changed())
        return std::nullopt;
    index_ = std::make_unique<Index>(root);
    return index_->find(file);
}

void Bundle::setInfoValue(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    // With the entry erased, infoValue falls back to the built-in table.
    if (value.is_null())
        infoOverrides_.erase(std::string(key));
    else
        infoOverrides_[std::string(key)] = std::move(value);
}

void Bundle::resetInfoValues() {
    std::lock_guard lock(mutex_);
    infoOverrides_ = Value::object();
}

Value Bundle::infoValue(std::string_view key) const {
    {
        std::lock_guard lock(mutex_);
        if (auto given = infoOverrides_.find(key); given != infoOverrides_.end())
            return *given;
    }
    // Built once on first use and never changed afterwards, so it is read outside the lock.
    static const Value info = {
        {"CFBundleShortVersionString", PELORIN_VERSION},
        {"CFBundleName", "Pelorin Worker"},
    };
    auto found = info.find(key);
    return found == info.end() ? Value() : *found;
}

} // namespace platform
