/*
 * Decodes pictures with gdk-pixbuf and repacks them into premultiplied 32-bit pixels that Image
 * objects share. fromFile and fromData both hand their pixbuf to decode, which logs failures and
 * passes success to fromPixbuf, which converts the pixels and ends in fromPixels. named maps a
 * bundle name to a file path, takes the scale from an @2x or @3x suffix and caches the result by
 * name. The cache is one process-wide map guarded by a mutex, and clearCache empties it.
 */
#include "platform/ui/Image.h"

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <map>
#include <mutex>

namespace platform {

namespace {

// Walks the source rows by rowstride, because gdk-pixbuf rows may carry padding, and writes a
// tightly packed output with 4 bytes per pixel. Without an alpha channel every pixel is opaque.
std::shared_ptr<Image> fromPixbuf(GdkPixbuf* pixbuf, double scale) {
    int width = gdk_pixbuf_get_width(pixbuf);
    int height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const guint8* source = gdk_pixbuf_read_pixels(pixbuf);
    auto pixels = std::make_shared<Image::Pixels>(static_cast<std::size_t>(width) * height * 4);
    auto* out = reinterpret_cast<std::uint32_t*>(pixels->data());
    for (int y = 0; y < height; ++y) {
        const guint8* row = source + static_cast<std::ptrdiff_t>(y) * rowstride;
        for (int x = 0; x < width; ++x) {
            const guint8* p = row + x * channels;
            std::uint32_t a = alpha ? p[3] : 255;
            // Rounds to the nearest value: a channel of 200 at alpha 128 gives (25600 + 127) / 255
            // = 100.
            auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            // Packs alpha in the top byte, then red, green and blue, as one native-endian word.
            out[static_cast<std::size_t>(y) * width + x] =
                (a << 24) | (premultiply(p[0]) << 16) | (premultiply(p[1]) << 8) | premultiply(p[2]);
        }
    }
    return Image::fromPixels(width, height, scale, std::move(pixels));
}

// Takes ownership of both the pixbuf and the error and releases whichever was produced, so callers
// must not free either one.
std::shared_ptr<Image> decode(GdkPixbuf* pixbuf, GError* error, double scale, std::string_view what) {
    if (!pixbuf) {
        log(std::string("image: cannot decode ") + std::string(what) + ": " +
            (error ? error->message : "unknown"));
        if (error) {
            g_error_free(error);
        }
        return nullptr;
    }
    auto image = fromPixbuf(pixbuf, scale);
    g_object_unref(pixbuf);
    return image;
}

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

double scaleOfFile(const std::string& file) {
    if (endsWith(file, "@3x.png")) {
        return 3;
    }
    return endsWith(file, "@2x.png") ? 2 : 1;
}

std::mutex cacheMutex;
std::map<std::string, std::shared_ptr<Image>>& cache() {
    static std::map<std::string, std::shared_ptr<Image>> images;
    return images;
}

} // namespace

std::string Image::resourcesDirectory() {
    return Bundle::main().resourceRoot().string();
}

void Image::clearCache() {
    std::lock_guard lock(cacheMutex);
    cache().clear();
}

// A cached image is returned without touching the bundle. The lock is dropped while decoding and
// taken again only to store the result. A failed lookup is not cached, so it is logged again on
// every call.
std::shared_ptr<Image> Image::named(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    {
        std::lock_guard lock(cacheMutex);
        if (auto it = cache().find(name); it != cache().end()) {
            return it->second;
        }
    }
    if (auto path = Bundle::main().pathForImage(name)) {
        if (auto image = fromFile(path->string(), scaleOfFile(path->filename().string()))) {
            // Copies the decoded image so the copy can carry the name. The copy shares the pixel
            // buffer through its shared_ptr.
            auto named = std::make_shared<Image>(*image);
            named->name_ = name;
            std::lock_guard lock(cacheMutex);
            cache()[name] = named;
            return named;
        }
    }
    log("image: no bundle image named \"" + name + "\"");
    return nullptr;
}

std::shared_ptr<Image> Image::fromData(std::string_view bytes, double scale) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GError* error = nullptr;
    bool ok =
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
    // When the write has already failed, `error` is set, so close gets no error slot, since a
    // GError must not be set twice. The load counts as a success only if both calls succeed.
    ok = gdk_pixbuf_loader_close(loader, ok ? &error : nullptr) && ok;
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (pixbuf) {
        // The loader owns the pixbuf it returns, so the pixbuf takes its own reference here. That
        // reference survives the loader's unref and is the one decode releases.
        g_object_ref(pixbuf);
    }
    g_object_unref(loader);
    return decode(pixbuf, error, scale, "data of " + std::to_string(bytes.size()) + " bytes");
}

std::shared_ptr<Image> Image::fromFile(const std::string& path, double scale) {
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
    return decode(pixbuf, error, scale, path);
}

// Negative sizes clamp to 0, and a scale of zero or less becomes 1, so size() never divides by
// zero.
std::shared_ptr<Image> Image::fromPixels(int pixelWidth, int pixelHeight, double scale,
                                         std::shared_ptr<const Pixels> pixels) {
    auto image = std::make_shared<Image>();
    image->pixelWidth_ = std::max(pixelWidth, 0);
    image->pixelHeight_ = std::max(pixelHeight, 0);
    image->scale_ = scale > 0 ? scale : 1;
    image->pixels_ = std::move(pixels);
    return image;
}

} // namespace platform
