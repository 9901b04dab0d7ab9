#include "platform/net/ImageDecoder.h"

#include <algorithm>
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace platform {

namespace {

struct Progress {
    bool tooLarge = false;
    int rowsReached = 0; // one past the lowest row decoded so far
};

void checkSize(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    if (static_cast<long long>(width) * height > ImageDecoder::kMaxPixels) {
        static_cast<Progress*>(data)->tooLarge = true;
        // A zero size makes the format loader stop before it allocates the picture.
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

void noteRows(GdkPixbufLoader*, int, int y, int, int height, gpointer data) {
    auto* progress = static_cast<Progress*>(data);
    progress->rowsReached = std::max(progress->rowsReached, y + height);
}

// Cairo's layout: premultiplied ARGB in a native-endian 32-bit word per pixel.
std::shared_ptr<Image> toImage(GdkPixbuf* pixbuf) {
    int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const guint8* source = gdk_pixbuf_read_pixels(pixbuf);
    auto pixels = std::make_shared<Image::Pixels>(static_cast<size_t>(width) * height * 4);
    auto* word = reinterpret_cast<std::uint32_t*>(pixels->data());
    for (int y = 0; y < height; ++y) {
        for (const guint8* p = source + static_cast<size_t>(y) * stride;
             p < source + y * stride + width * channels; p += channels) {
            std::uint32_t alpha = hasAlpha ? p[3] : 255;
            auto scaled = [alpha](std::uint32_t c) { return (c * alpha + 127) / 255; };
            *word++ = alpha << 24 | scaled(p[0]) << 16 | scaled(p[1]) << 8 | scaled(p[2]);
        }
    }
    return Image::fromPixels(width, height, 1, std::move(pixels));
}

// The loader for the formats image hosts serve, told by their first bytes. Bytes from the
// network never reach gdk-pixbuf's other loaders (icons, cursors, TGA, XPM, SVG...), which
// are more parser for no picture the app shows.
const char* pictureType(std::string_view bytes) {
    struct Signature {
        std::string_view magic;
        std::size_t offset;
        const char* type;
    };
    static constexpr Signature signatures[] = {
        {"\x89PNG\r\n\x1a\n", 0, "png"},
        {"\xff\xd8\xff", 0, "jpeg"},
        {"GIF87a", 0, "gif"},
        {"GIF89a", 0, "gif"},
        {"WEBP", 8, "webp"},
    };
    for (const auto& signature : signatures)
        if (bytes.size() >= signature.offset + signature.magic.size() &&
            bytes.substr(signature.offset, signature.magic.size()) == signature.magic &&
            (std::string_view(signature.type) != "webp" || bytes.substr(0, 4) == "RIFF"))
            return signature.type;
    return nullptr;
}

} // namespace

std::shared_ptr<Image> ImageDecoder::decode(std::string_view bytes) {
    const char* type = pictureType(bytes);
    if (!type)
        return nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, nullptr);
    if (!loader)
        return nullptr; // no loader for it on this system (WebP is a separate package)
    Progress progress;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(checkSize), &progress);
    g_signal_connect(loader, "area-updated", G_CALLBACK(noteRows), &progress);
    bool ok =
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
    // Closing must run even after a failed write.
    ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    bool whole = ok && pixbuf && !progress.tooLarge && progress.rowsReached >= gdk_pixbuf_get_height(pixbuf);
    auto image = whole ? toImage(pixbuf) : nullptr;
    g_object_unref(loader);
    return image;
}

} // namespace platform
