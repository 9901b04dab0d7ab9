#pragma once

#include "platform/ui/Image.h"

#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace platform {

// Decoded images by URL, bounded by the bytes of their pixels; the least recently used go first.
class ImageMemoryCache {
public:
    explicit ImageMemoryCache(size_t capacityBytes);

    // Null when absent; a hit becomes the most recently used.
    std::shared_ptr<Image> get(const std::string& url);
    // An image larger than the whole capacity is not kept.
    void put(const std::string& url, std::shared_ptr<Image> image);
    void remove(const std::string& url);
    void clear();

    size_t totalBytes() const { return bytes_; }
    size_t count() const { return index_.size(); }
    size_t capacity() const { return capacity_; }

private:
    using Entry = std::pair<std::string, std::shared_ptr<Image>>;
    static size_t costOf(const Image& image);
    void evictDownTo(size_t bytes);

    size_t capacity_;
    size_t bytes_ = 0;
    std::list<Entry> order_; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

} // namespace platform
