/*
 * Loads images by URL from three tiers: the memory cache, then the disk cache of raw bytes, then
 * an HTTP fetch. Each decoded result is put back into the faster tiers. Every call for a URL is
 * queued in waiting_, and only the first starts work; finish hands the single result to every
 * queued completion at once. Work runs on the HTTP client's run loop, and callbacks hold the
 * loader weakly, so a loader that is released drops its pending completions without running them.
 * shared() builds a process-wide instance on first use unless setShared installed one.
 */
#include "platform/net/ImageLoader.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/net/ImageDecoder.h"

namespace platform {

namespace {

std::shared_ptr<ImageLoader>& installedLoader() {
    static std::shared_ptr<ImageLoader> loader;
    return loader;
}

} // namespace

std::shared_ptr<ImageLoader> ImageLoader::shared() {
    auto& loader = installedLoader();
    // setShared(nullptr) makes the next call build a fresh default loader here.
    if (!loader)
        loader = std::make_shared<ImageLoader>(AppPaths::caches() / "images");
    return loader;
}

void ImageLoader::setShared(std::shared_ptr<ImageLoader> loader) {
    installedLoader() = std::move(loader);
}

ImageLoader::ImageLoader(std::filesystem::path cacheFolder, HttpClient client, size_t memoryBytes)
    : client_(std::move(client)), memory_(memoryBytes), disk_(std::move(cacheFolder)) {}

std::shared_ptr<Image> ImageLoader::cachedImage(const std::string& url) {
    return memory_.get(url);
}

void ImageLoader::load(const std::string& url, Completion completion) {
    // operator[] creates an empty queue for a URL that is not yet waiting.
    auto& waiting = waiting_[url];
    waiting.push_back(std::move(completion));
    if (waiting.size() > 1)
        return; // joins the load already under way
    // This only locks later if the loader is owned by a shared_ptr; otherwise the posted task does
    // nothing and the queued completions never run.
    std::weak_ptr<ImageLoader> weak = weak_from_this();
    client_.loop().post([weak, url] {
        if (auto self = weak.lock()) {
            // The memory cache is checked on the loop, not in load, so even a hit completes on a
            // later turn and never inside the caller's call.
            if (auto image = self->memory_.get(url))
                self->finish(url, image);
            else
                self->loadFromDiskOrNetwork(url);
        }
    });
}

void ImageLoader::loadFromDiskOrNetwork(const std::string& url) {
    if (auto bytes = disk_.read(url)) {
        if (auto image = ImageDecoder::decode(*bytes)) {
            memory_.put(url, image);
            finish(url, image);
            return;
        }
        // The undecodable file is deleted before the fetch, so a later load will not read it again
        // if the fetch also fails.
        disk_.remove(url); // damaged: fetch it again
    }
    fetch(url);
}

void ImageLoader::fetch(const std::string& url) {
    auto request = HttpRequest::get(url);
    // Image bodies are raw bytes, so JSON decoding is switched off.
    request.decodeJson = false;
    request.timeout = kTimeout;
    std::weak_ptr<ImageLoader> weak = weak_from_this();
    client_.send(
        std::move(request),
        [weak, url](const HttpResponse& response) {
            auto self = weak.lock();
            if (!self)
                return;
            auto image = ImageDecoder::decode(response.body);
            if (image) {
                // Only bytes that decoded are written, so the disk cache holds nothing the decoder
                // refused. A failed write is ignored, and the image is still delivered.
                self->disk_.write(url, response.body);
                self->memory_.put(url, image);
            } else {
                log("image: cannot decode the picture (" + std::to_string(response.body.size()) + " bytes)");
            }
            self->finish(url, image);
        },
        [weak, url](const HttpError& error) {
            // Only the error code is logged, not the URL, and it is logged even when the loader is
            // already gone.
            log("image: load failed with " + std::to_string(error.code));
            if (auto self = weak.lock())
                self->finish(url, nullptr);
        });
}

void ImageLoader::finish(const std::string& url, std::shared_ptr<Image> image) {
    auto it = waiting_.find(url);
    if (it == waiting_.end())
        return;
    // The queue is moved out and erased before any completion runs, so a completion that calls
    // load for the same URL starts a new load instead of joining this finished one.
    auto completions = std::move(it->second);
    waiting_.erase(it);
    for (auto& completion : completions)
        if (completion)
            completion(image);
}

} // namespace platform
