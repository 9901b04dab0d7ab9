/*
 * Implements the test canvas: an ARGB surface of width and height times scale in device pixels.
 * Its device scale lets painting use points, while reads go back from points to pixels. Reads
 * flush the surface first and convert premultiplied colour to straight colour.
 */
#include "tests/render/Canvas.h"

#include <cmath>

// Sizes are rounded to whole pixels: 200×60 points at scale 2 gives a 400×120 surface.
Canvas::Canvas(double width, double height, double scale)
    : scale_(scale), width_(static_cast<int>(std::lround(width * scale))),
      height_(static_cast<int>(std::lround(height * scale))),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)), cr_(nullptr) {
    cairo_surface_set_device_scale(surface_, scale, scale);
    cr_ = cairo_create(surface_);
}

Canvas::~Canvas() {
    // The context is destroyed before the surface it draws on.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

Canvas::Pixel Canvas::pixel(int px, int py) const {
    // Outside the surface, the result is an all-zero Pixel.
    if (px < 0 || py < 0 || px >= width_ || py >= height_)
        return {};
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // ARGB32 stores one native 32-bit word per pixel, with alpha in the top byte.
    const std::uint32_t value = *reinterpret_cast<const std::uint32_t*>(data + py * stride + px * 4);
    const int a = value >> 24;
    // Undoes premultiplication with rounding. For example, alpha 128 and stored 64 give (16320 +
    // 64) / 128 = 128. Zero alpha gives 0.
    auto straight = [a](std::uint32_t c) { return a == 0 ? 0 : static_cast<int>((c * 255 + a / 2) / a); };
    return {straight((value >> 16) & 0xff), straight((value >> 8) & 0xff), straight(value & 0xff), a};
}

Canvas::Pixel Canvas::at(double x, double y) const {
    cairo_surface_flush(surface_);
    // Floor maps a point to the pixel containing it: 0.4 at scale 2 is pixel 0.
    return pixel(static_cast<int>(std::floor(x * scale_)), static_cast<int>(std::floor(y * scale_)));
}

std::string Canvas::raw() const {
    cairo_surface_flush(surface_);
    const auto* data = reinterpret_cast<const char*>(cairo_image_surface_get_data(surface_));
    // Copies whole rows including stride padding, so two canvases of one size can be compared byte
    // for byte.
    return std::string(data, static_cast<std::size_t>(cairo_image_surface_get_stride(surface_)) * height_);
}
