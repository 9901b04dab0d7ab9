#include "platform/net/ImageDecoder.h"

#include <cstring>
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace platform {

namespace {

void refuseHugeImages(GdkPixbufLoader* loader, int width, int height, gpointer tooLarge) {
    if (static_cast<long long>(width) * height > ImageDecoder::kMaxPixels) {
        *static_cast<bool*>(tooLarge) = true;
        gdk_pixbuf_loader_set_size(loader, 1, 1); // nothing big is ever allocated
    }
}

std::shared_ptr<Bitmap> toBitmap(GdkPixbuf* decoded) {
    GdkPixbuf* withAlpha = gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0);
    if (!withAlpha)
        return nullptr;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = gdk_pixbuf_get_width(withAlpha);
    bitmap->height = gdk_pixbuf_get_height(withAlpha);
    size_t rowBytes = static_cast<size_t>(bitmap->width) * 4;
    bitmap->rgba.resize(rowBytes * bitmap->height);
    const guchar* pixels = gdk_pixbuf_read_pixels(withAlpha);
    int stride = gdk_pixbuf_get_rowstride(withAlpha);
    for (int row = 0; row < bitmap->height; ++row)
        std::memcpy(bitmap->rgba.data() + row * rowBytes, pixels + static_cast<size_t>(row) * stride,
                    rowBytes);
    g_object_unref(withAlpha);
    return bitmap;
}

} // namespace

std::shared_ptr<const Bitmap> ImageDecoder::decode(std::string_view bytes) {
    if (bytes.empty())
        return nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    bool tooLarge = false;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(refuseHugeImages), &tooLarge);
    bool ok =
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
    // Closing reports a truncated image; it must run even after a failed write.
    ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
    GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader);
    std::shared_ptr<Bitmap> bitmap = ok && decoded && !tooLarge ? toBitmap(decoded) : nullptr;
    g_object_unref(loader);
    return bitmap;
}

} // namespace platform
