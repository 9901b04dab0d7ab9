#pragma once

#include <optional>

typedef struct _cairo cairo_t;

namespace platform::render {

class TextLayouts;
class ImageSurfaces;

// What a look needs while it paints one view: the surface (user space in the view's bounds
// coordinates, in points), the shared caches, and the time animations are shown at.
struct PaintContext {
    cairo_t* cr;
    TextLayouts& texts;
    ImageSurfaces& images;
    std::optional<double> uptime; // none: model values
};

} // namespace platform::render
