#pragma once

#include <memory>
#include <unordered_map>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {
class Image;
}

namespace platform::render {

// Cairo surfaces over images' pixels (no copy), at the image's own scale, so an image paints at
// its size in points. An entry keeps the pixels alive and goes at the next prune after its image.
class ImageSurfaces {
public:
    ImageSurfaces() = default;
    ~ImageSurfaces();
    ImageSurfaces(const ImageSurfaces&) = delete;
    ImageSurfaces& operator=(const ImageSurfaces&) = delete;

    cairo_surface_t* surfaceFor(const std::shared_ptr<Image>& image);
    void prune();

private:
    struct Entry {
        std::weak_ptr<Image> image;
        std::shared_ptr<const void> pixels;
        cairo_surface_t* surface = nullptr;
    };
    std::unordered_map<const Image*, Entry> entries_;
};

} // namespace platform::render
