/*
 * Keeps decoded images in a list ordered by recent use, plus a hash map from URL to list node.
 * Each entry is charged the byte size of its pixel buffer against capacity_. get moves a hit to
 * the front, and put evicts from the back until the new image fits. Every insertion and removal
 * keeps bytes_ equal to the sum of the entries' costs.
 */
#include "platform/net/ImageMemoryCache.h"

namespace platform {

ImageMemoryCache::ImageMemoryCache(size_t capacityBytes) : capacity_(capacityBytes) {}

std::shared_ptr<Image> ImageMemoryCache::get(const std::string& url) {
    auto it = index_.find(url);
    if (it == index_.end())
        return nullptr;
    // splice relinks the node without invalidating the iterator stored in index_.
    order_.splice(order_.begin(), order_, it->second);
    return it->second->second;
}

void ImageMemoryCache::put(const std::string& url, std::shared_ptr<Image> image) {
    // Removing first means a replacement for the same URL is charged once, not twice.
    remove(url);
    if (!image || costOf(*image) > capacity_)
        return;
    // This cannot wrap below zero because of the check above. With capacity 100 and an image of
    // cost 30, older entries go until at most 70 bytes remain.
    evictDownTo(capacity_ - costOf(*image));
    bytes_ += costOf(*image);
    order_.emplace_front(url, std::move(image));
    index_[url] = order_.begin();
}

void ImageMemoryCache::remove(const std::string& url) {
    auto it = index_.find(url);
    if (it == index_.end())
        return;
    bytes_ -= costOf(*it->second->second);
    order_.erase(it->second);
    index_.erase(it);
}

void ImageMemoryCache::clear() {
    order_.clear();
    index_.clear();
    bytes_ = 0;
}

size_t ImageMemoryCache::costOf(const Image& image) {
    // An image without a pixel buffer costs nothing, so it is kept whatever the capacity.
    return image.pixels() ? image.pixels()->size() : 0;
}

void ImageMemoryCache::evictDownTo(size_t bytes) {
    while (bytes_ > bytes && !order_.empty())
        remove(order_.back().first);
}

} // namespace platform
