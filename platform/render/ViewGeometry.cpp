/*
 * Derives a view's matrix, opacity and visibility, using presentation values at a given uptime
 * when one is passed and the model values otherwise, and bounds a rectangle's image under a
 * matrix.
 */
#include "platform/render/ViewGeometry.h"

#include "platform/ui/View.h"

#include <algorithm>

namespace platform::render {

void viewMatrix(const View& view, std::optional<double> uptime, cairo_matrix_t* matrix) {
    const Size size = view.bounds().size;
    Point center = view.center();
    AffineTransform transform = view.transform();
    if (uptime) {
        center = view.presentationFrame(*uptime).center();
        transform = view.presentationTransform(*uptime);
    }
    // Points map by subtracting half the size, applying the transform, then adding the centre: a
    // 100×40 view centred at (60, 30) with no transform maps (0, 0) to (10, 10).
    cairo_matrix_init_translate(matrix, center.x, center.y);
    if (!transform.isIdentity()) {
        cairo_matrix_t t;
        cairo_matrix_init(&t, transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty);
        cairo_matrix_multiply(matrix, &t, matrix);
    }
    cairo_matrix_translate(matrix, -size.width / 2, -size.height / 2);
}

double viewAlpha(const View& view, std::optional<double> uptime) {
    return uptime ? view.presentationAlpha(*uptime) : view.alpha();
}

bool isVisible(const View& view, std::optional<double> uptime) {
    // Views below 1% alpha count as invisible, as do hidden ones.
    return !view.isHidden() && viewAlpha(view, uptime) >= 0.01;
}

Rect transformedBox(const cairo_matrix_t& matrix, const Rect& rect) {
    // The four corners are mapped and their axis-aligned bounding box is returned, so a rotated
    // rectangle yields a larger box.
    double xs[4] = {rect.minX(), rect.maxX(), rect.minX(), rect.maxX()};
    double ys[4] = {rect.minY(), rect.minY(), rect.maxY(), rect.maxY()};
    for (int i = 0; i < 4; ++i)
        cairo_matrix_transform_point(&matrix, &xs[i], &ys[i]);
    const auto [x0, x1] = std::minmax_element(xs, xs + 4);
    const auto [y0, y1] = std::minmax_element(ys, ys + 4);
    return {*x0, *y0, *x1 - *x0, *y1 - *y0};
}

} // namespace platform::render
