/*
 * Path and fill helpers shared by the looks and the painter. toPixels and fromPixels convert
 * between user-space points and device pixels, including the surface's device scale. fillSnapped
 * relies on them to put hairlines on whole pixels.
 */
#include "platform/render/Shapes.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <utility>

namespace platform::render {

void addRoundedRect(cairo_t* cr, const Rect& rect, double radius) {
    const Rect r = rect.standardized();
    // Clamped to half the shorter side: a 100 by 30 rect with radius 20 gets 15 and becomes a
    // pill; a radius of zero or less gives a plain rectangle.
    radius = std::min({radius, r.width() / 2, r.height() / 2});
    if (radius <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    // A new sub-path keeps the first arc from being joined by a line to a point already on the
    // path.
    cairo_new_sub_path(cr);
    // The arcs run clockwise in y-down space from the top-right corner; cairo_arc joins each one
    // to the last with a line, which draws the straight edges.
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, const Color& color, double alpha) {
    // The view's opacity multiplies the colour's own alpha.
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * alpha);
}

void fillRect(cairo_t* cr, const Rect& rect, const Color& color, double alpha) {
    setColor(cr, color, alpha);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_fill(cr);
}

void toPixels(cairo_t* cr, double* x, double* y) {
    // The surface's device scale is not part of the matrix; pixels are points times it.
    double sx = 1, sy = 1;
    // The scale is read from the surface currently drawn on, which inside a pushed group is the
    // group's.
    cairo_surface_get_device_scale(cairo_get_group_target(cr), &sx, &sy);
    cairo_user_to_device(cr, x, y);
    *x *= sx, *y *= sy;
}

void fromPixels(cairo_t* cr, double* x, double* y) {
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(cairo_get_group_target(cr), &sx, &sy);
    *x /= sx, *y /= sy;
    cairo_device_to_user(cr, x, y);
}

void fillSnapped(cairo_t* cr, const Rect& rect, const Color& color, double alpha) {
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    toPixels(cr, &x0, &y0);
    toPixels(cr, &x1, &y1);
    auto snap = [](double& low, double& high) {
        if (low > high)
            std::swap(low, high);
        // Each edge rounds to the nearest pixel boundary, and the far edge stays at least one
        // pixel past the near one. At scale 1, a hairline from 119.5 to 120 gives low 120 and high
        // 121, one whole pixel.
        low = std::floor(low + 0.5);
        high = std::max(std::floor(high + 0.5), low + 1);
    };
    snap(x0, x1);
    snap(y0, y1);
    fromPixels(cr, &x0, &y0);
    fromPixels(cr, &x1, &y1);
    fillRect(cr, {x0, y0, x1 - x0, y1 - y0}, color, alpha);
}

void strokeInside(cairo_t* cr, const Rect& rect, double radius, double width, const Color& color,
                  double alpha) {
    // The stroke is centred on its path, so insetting by half the width keeps it wholly inside
    // rect. Reducing the radius by the same half keeps the stroke's outer edge on the original
    // corner curve.
    const Rect inner = rect.insetBy(width / 2, width / 2);
    addRoundedRect(cr, inner, std::max(0.0, radius - width / 2));
    setColor(cr, color, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

} // namespace platform::render
