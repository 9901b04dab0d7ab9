/*
 * Caches one cairo image surface per Image, built over the image's own pixel buffer. Entries are
 * keyed by the Image's address and hold the image weakly. A surface is reused while that image
 * lives and rebuilt when a new image appears at the address. prune destroys the surfaces of images
 * that are gone, and the destructor destroys the rest.
 */
#include "platform/render/ImageSurfaces.h"

#include "platform/ui/Image.h"

#include <cairo.h>

namespace platform::render {

ImageSurfaces::~ImageSurfaces() {
    for (auto& [image, entry] : entries_)
        cairo_surface_destroy(entry.surface);
}

cairo_surface_t* ImageSurfaces::surfaceFor(const std::shared_ptr<Image>& image) {
    if (!image || !image->pixels() || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
        return nullptr;
    Entry& entry = entries_[image.get()];
    // An entry is reused only while its weak pointer still leads to this image; a new image at a
    // reused address gets a fresh surface.
    if (entry.surface && entry.image.lock() == image)
        return entry.surface;
    if (entry.surface)
        cairo_surface_destroy(entry.surface);
    entry.image = image;
    entry.pixels = image->pixels();
    // Cairo only reads from a source surface; the cast is for its signature.
    auto* data = const_cast<unsigned char*>(image->pixels()->data());
    // The buffer is read as cairo ARGB32 with the image's stride, so it must already be in that
    // premultiplied native-endian layout.
    entry.surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image->pixelWidth(),
                                                        image->pixelHeight(), image->stride());
    // The device scale makes the surface draw at pixelWidth / scale units: 200 pixels at scale 2
    // cover 100.
    cairo_surface_set_device_scale(entry.surface, image->scale(), image->scale());
    return entry.surface;
}

void ImageSurfaces::prune() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Only entries whose image has expired are removed; surfaces of live images stay.
        if (it->second.image.expired()) {
            cairo_surface_destroy(it->second.surface);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform::render
