#pragma once

#include "platform/net/HttpClient.h"
#include "platform/net/ImageDiskCache.h"
#include "platform/net/ImageMemoryCache.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Images from URLs: memory cache, then disk cache, then the network, decoded to pixels.
// Loads of one URL in flight at the same time share one request.
class ImageLoader : public std::enable_shared_from_this<ImageLoader> {
public:
    // Null when the image cannot be had: a failed request or bytes that do not decode.
    using Completion = std::function<void(std::shared_ptr<Image>)>;

    static constexpr size_t kDefaultMemoryBytes = 32 * 1024 * 1024;
    static constexpr double kTimeout = 30;

    // The loader the screens use: the main loop's HTTP client, disk cache in caches()/images.
    static std::shared_ptr<ImageLoader> shared();
    static void setShared(std::shared_ptr<ImageLoader> loader);

    // An empty cache folder keeps nothing on disk.
    ImageLoader(std::filesystem::path cacheFolder, HttpClient client = HttpClient(),
                size_t memoryBytes = kDefaultMemoryBytes);

    // From memory only, at once; null when not there.
    std::shared_ptr<Image> cachedImage(const std::string& url);
    // The completion runs on a later turn of the loop, also for a memory hit.
    void load(const std::string& url, Completion completion);

    ImageMemoryCache& memoryCache() { return memory_; }
    const ImageDiskCache& diskCache() const { return disk_; }

private:
    void loadFromDiskOrNetwork(const std::string& url);
    void fetch(const std::string& url);
    void finish(const std::string& url, std::shared_ptr<Image> image);

    HttpClient client_;
    ImageMemoryCache memory_;
    ImageDiskCache disk_;
    std::map<std::string, std::vector<Completion>> waiting_;
};

} // namespace platform
