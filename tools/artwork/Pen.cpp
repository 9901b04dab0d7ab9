/*
 * Path helpers over a cairo context. circle, roundedRect, polyline and chevron only add to the
 * current path. stroke or fill then sets the colour and paints that path, and cairo clears the
 * path as it paints; dots does both in one call.
 */
#include "tools/artwork/Pen.h"

#include <cmath>
#include <vector>

namespace artwork {

void Pen::stroke(Rgb c, double width) {
    colour(c);
    cairo_set_line_width(cr_, width);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr_);
}

void Pen::fill(Rgb c, double alpha) {
    colour(c, alpha);
    cairo_fill(cr_);
}

void Pen::circle(double cx, double cy, double radius) {
    // Starting a sub-path keeps successive circles unjoined, so dots can fill three at once.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(cr_);
}

void Pen::roundedRect(double x, double y, double w, double h, double radius) {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr_, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr_, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void Pen::polyline(std::initializer_list<double> xy) {
    std::vector<double> v(xy);
    // Needs at least one x, y pair; a trailing odd value is ignored.
    cairo_move_to(cr_, v[0], v[1]);
    for (size_t i = 2; i + 1 < v.size(); i += 2)
        cairo_line_to(cr_, v[i], v[i + 1]);
}

void Pen::chevron(double x, double y, double size, int dx, int dy) {
    // The arms leave the tip backwards along the pointing direction and out to both sides.
    const double bx = -dx * size, by = -dy * size;
    // For a right-pointing chevron (dx 1, dy 0) the arms end at (x - size, y ± size).
    const double sx = dy * size, sy = dx * size;
    polyline({x + bx + sx, y + by + sy, x, y, x + bx - sx, y + by - sy});
}

void Pen::dots(double cx, double cy, double gap, double radius, Rgb c) {
    for (int i = -1; i <= 1; ++i)
        circle(cx + i * gap, cy, radius);
    fill(c);
}

} // namespace artwork
