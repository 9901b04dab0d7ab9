#include "platform/device/ImageViewLoading.h"

#include <map>

namespace platform {

namespace {

struct Asked {
    std::weak_ptr<ImageView> view;
    std::string url;
};

// What each live view asks for, by address; the weak pointer tells a reused address apart.
std::map<const ImageView*, Asked>& askedURLs() {
    static std::map<const ImageView*, Asked> asked;
    return asked;
}

void remember(const std::shared_ptr<ImageView>& view, const std::string& url) {
    auto& asked = askedURLs();
    std::erase_if(asked, [](const auto& entry) { return entry.second.view.expired(); });
    asked[view.get()] = {view, url};
}

} // namespace

std::string imageURL(const ImageView& view) {
    auto& asked = askedURLs();
    auto it = asked.find(&view);
    if (it == asked.end() || it->second.view.expired())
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
    remember(view, url);
    if (auto cached = url.empty() ? nullptr : loader.cachedImage(url)) {
        view->setImage(std::move(cached));
        return;
    }
    view->setImage(std::move(placeholder));
    if (url.empty())
        return;
    std::weak_ptr<ImageView> weak = view;
    loader.load(url, [weak, url](std::shared_ptr<Image> image) {
        auto alive = weak.lock();
        if (alive && image && imageURL(*alive) == url)
            alive->setImage(std::move(image));
    });
}

} // namespace platform
