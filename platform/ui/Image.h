#pragma once

#include "platform/ui/Size.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A decoded, immutable picture: pixels in Cairo's ARGB32 layout (premultiplied, native
// byte order, 4 bytes a pixel, rows without padding) shared by every copy.
class Image {
public:
    using Pixels = std::vector<std::uint8_t>;

    // A bundle image by name ("Navigation_Back", "RefreshMascot01.png", "Network01@2x"):
    // the @2x file is preferred. Null when no such file decodes. Cached by name.
    static std::shared_ptr<Image> named(const std::string& name);
    // Any format gdk-pixbuf reads; null for bytes that are not an image.
    static std::shared_ptr<Image> fromData(std::string_view bytes, double scale = 1);
    static std::shared_ptr<Image> fromFile(const std::string& path, double scale = 1);
    static std::shared_ptr<Image> fromPixels(int pixelWidth, int pixelHeight, double scale,
                                             std::shared_ptr<const Pixels> pixels);

    // Where bundle images live: the main bundle's resource folder.
    static std::string resourcesDirectory();
    static void clearCache();

    // In points: pixels divided by the scale.
    Size size() const { return {pixelWidth_ / scale_, pixelHeight_ / scale_}; }
    double scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    int stride() const { return pixelWidth_ * 4; }
    const std::shared_ptr<const Pixels>& pixels() const { return pixels_; }
    // The bundle name it was loaded by, "" otherwise.
    const std::string& name() const { return name_; }

private:
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    double scale_ = 1;
    std::shared_ptr<const Pixels> pixels_;
    std::string name_;
};

} // namespace platform
