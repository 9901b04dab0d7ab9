#pragma once

#include "platform/ui/Image.h"

#include <memory>
#include <string_view>

namespace platform {

// Decodes downloaded bytes (PNG, JPEG, GIF, or WebP where its loader is installed) into an
// image with gdk-pixbuf, recognising the format by its first bytes. Stricter than
// Image::fromData: a picture whose rows did not all arrive is refused (gdk-pixbuf hands
// back a half-filled one), and so is one too large for memory, before its pixels exist.
class ImageDecoder {
public:
    static constexpr long long kMaxPixels = 4096LL * 4096LL;

    // Null for bytes that are not a whole image: truncated, corrupt or too large.
    static std::shared_ptr<Image> decode(std::string_view bytes);
};

} // namespace platform
