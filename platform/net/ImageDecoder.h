#pragma once

#include "platform/net/Bitmap.h"

#include <memory>
#include <string_view>

namespace platform {

// Decodes any format gdk-pixbuf knows (PNG, JPEG, GIF, ...) into RGBA pixels.
class ImageDecoder {
public:
    // Pictures larger than this are refused before their pixels are allocated.
    static constexpr long long kMaxPixels = 4096LL * 4096LL;

    // Null for bytes that are not a whole image: truncated, corrupt or too large.
    static std::shared_ptr<const Bitmap> decode(std::string_view bytes);
};

} // namespace platform
