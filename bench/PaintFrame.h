#pragma once

#include <cairo.h>
#include <functional>

// One frame onto a screen surface, as the paint benchmarks time it: a fresh context, the
// painting, the surface flushed. True, for timePairs.
inline bool paintFrame(cairo_surface_t* surface, const std::function<void(cairo_t*)>& paint) {
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return true;
}
