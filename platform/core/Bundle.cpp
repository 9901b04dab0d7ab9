#include "platform/core/Bundle.h"

#include <cstdlib>
#include <system_error>

namespace platform {
namespace {

std::optional<std::filesystem::path> findBelow(const std::filesystem::path& root, const std::string& file) {
    std::error_code error;
    if (std::filesystem::is_regular_file(root / file, error))
        return root / file;
    std::optional<std::filesystem::path> best;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // The shortest, then alphabetically first, path wins, so the choice never depends
        // on the order in which the file system lists folders.
        const auto& path = it->path();
        if (path.filename() == file && it->is_regular_file(error) &&
            (!best || path.native().size() < best->native().size() ||
             (path.native().size() == best->native().size() && path < *best)))
            best = path;
    }
    return best;
}

} // namespace

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

void Bundle::setResourceRoot(std::filesystem::path root) {
    root_ = std::move(root);
}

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
    return findBelow(resourceRoot(), file);
}

std::optional<std::filesystem::path> Bundle::pathForImage(std::string_view name) const {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".png")
        name.remove_suffix(4);
    if (auto doubled = pathForResource(std::string(name).append("@2x"), "png"))
        return doubled;
    return pathForResource(name, "png");
}

Value Bundle::infoValue(std::string_view key) const {
    static const Value info = {
        {"CFBundleShortVersionString", PELORIN_VERSION},
        {"CFBundleName", "Pelorin Worker"},
    };
    auto found = info.find(key);
    return found == info.end() ? Value() : *found;
}

} // namespace platform
