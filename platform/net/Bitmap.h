#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Decoded pixels: rows of width * 4 bytes, R G B A, not premultiplied.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    size_t byteCount() const { return rgba.size(); }
};

} // namespace platform
