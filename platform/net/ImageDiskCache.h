#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Downloaded image bytes on disk, one file per URL, named by the hex SHA-256 of the URL so
// that no address (with whatever it carries) appears in a file name.
class ImageDiskCache {
public:
    // An empty folder disables the cache.
    explicit ImageDiskCache(std::filesystem::path folder);

    static std::string fileNameFor(const std::string& url);
    bool isEnabled() const { return !folder_.empty(); }
    std::filesystem::path pathFor(const std::string& url) const;

    std::optional<std::string> read(const std::string& url) const;
    // Written whole or not at all, so a crash never leaves half a picture behind.
    bool write(const std::string& url, std::string_view bytes) const;
    void remove(const std::string& url) const;

private:
    std::filesystem::path folder_;
};

} // namespace platform
