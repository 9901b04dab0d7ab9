/*
 * Draws every picture once, at construction, as a 120-pixel PNG held in memory and keyed by its
 * path without a leading slash. Each picture is a background colour derived from the path's hash,
 * with a white figure painted on top: a head and shoulders for portraits, a shirt for garments.
 * find() looks a path up the same way and answers null for one that was never drawn.
 */
#include "sandbox/Pictures.h"

#include <cairo.h>
#include <functional>
#include <memory>
#include <stdexcept>

namespace sandbox {

namespace {

constexpr int kSize = 120;

using Painter = void (*)(cairo_t*);

void paintPortrait(cairo_t* cr) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The shoulders are the upper half of a circle centred 10 pixels below the bottom edge, so
    // only their top shows.
    cairo_arc(cr, kSize / 2.0, 46, 22, 0, 2 * 3.14159265358979);
    cairo_fill(cr);
    cairo_arc(cr, kSize / 2.0, kSize + 10, 48, 3.14159265358979, 2 * 3.14159265358979);
    cairo_fill(cr);
}

void paintGarment(cairo_t* cr) {
    const double shirt[][2] = {{38, 24}, {52, 20},  {60, 30},  {68, 20}, {82, 24}, {102, 44}, {90, 56},
                               {84, 50}, {84, 100}, {36, 100}, {36, 50}, {30, 56}, {18, 44}};
    // The loop begins with the first point again, which adds no visible segment.
    cairo_move_to(cr, shirt[0][0], shirt[0][1]);
    for (const auto& point : shirt) {
        cairo_line_to(cr, point[0], point[1]);
    }
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

// Cairo hands the PNG over in pieces; each piece is appended to the string passed as the closure.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Each path gets its own background colour, so pictures can be told apart on screen.
std::string draw(const std::string& path, Painter painter) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    // Each channel takes a different base-50 digit of the hash, so it ranges from 0.35 to 0.84 and
    // never reaches black or white.
    const size_t hash = std::hash<std::string>{}(path);
    cairo_set_source_rgb(cr.get(), 0.35 + (hash % 50) / 100.0, 0.35 + (hash / 50 % 50) / 100.0,
                         0.35 + (hash / 2500 % 50) / 100.0);
    cairo_paint(cr.get());
    painter(cr.get());
    std::string png;
    if (cairo_surface_write_to_png_stream(surface.get(), append, &png) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot draw the picture for " + path);
    }
    return png;
}

std::string withoutSlash(const std::string& path) {
    return path.rfind('/', 0) == 0 ? path.substr(1) : path;
}

} // namespace

Pictures::Pictures(const std::vector<std::string>& portraits, const std::vector<std::string>& garments) {
    for (const std::string& path : portraits) {
        images_[withoutSlash(path)] = draw(path, paintPortrait);
    }
    for (const std::string& path : garments) {
        // Garments are drawn after portraits, so a path in both lists keeps the garment.
        images_[withoutSlash(path)] = draw(path, paintGarment);
    }
}

const std::string* Pictures::find(const std::string& path) const {
    auto found = images_.find(withoutSlash(path));
    // The pointer stays valid as long as the Pictures object, since nothing changes images_ after
    // construction.
    return found == images_.end() ? nullptr : &found->second;
}

} // namespace sandbox
