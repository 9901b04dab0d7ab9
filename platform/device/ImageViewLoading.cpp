#include "platform/device/ImageViewLoading.h"

#include <map>

namespace platform {

namespace {

struct Asked {
    std::weak_ptr<ImageView> view;
    std::string url;
    // The view's count of images set when it asked; an image set since ends the asking.
    std::uint64_t imageChanges = 0;
};

// What each live view asks for, by address; the weak pointer tells a reused address apart.
std::map<const ImageView*, Asked>& askedURLs() {
    static std::map<const ImageView*, Asked> asked;
    return asked;
}

// Sets the image on the view's behalf, so the view still asks for the URL.
void show(const std::shared_ptr<ImageView>& view, std::shared_ptr<Image> image, const std::string& url) {
    view->setImage(std::move(image));
    auto& asked = askedURLs();
    std::erase_if(asked, [](const auto& entry) { return entry.second.view.expired(); });
    asked[view.get()] = {view, url, view->imageChanges()};
}

} // namespace

std::string imageURL(const ImageView& view) {
    auto& asked = askedURLs();
    auto it = asked.find(&view);
    if (it == asked.end() || it->second.view.expired() || it->second.imageChanges != view.imageChanges())
        return "";
    return it->second.url;
}

void setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url,
                     std::shared_ptr<Image> placeholder) {
    setImageWithURL(view, url, std::move(placeholder), *ImageLoader::shared());
}

void setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url,
                     std::shared_ptr<Image> placeholder, ImageLoader& loader) {
    if (!view)
        return;
    if (auto cached = url.empty() ? nullptr : loader.cachedImage(url)) {
        show(view, std::move(cached), url);
        return;
    }
    show(view, std::move(placeholder), url);
    if (url.empty())
        return;
    std::weak_ptr<ImageView> weak = view;
    loader.load(url, [weak, url](std::shared_ptr<Image> image) {
        auto alive = weak.lock();
        if (alive && image && imageURL(*alive) == url)
            show(alive, std::move(image), url);
    });
}

} // namespace platform
