/*
 * Builds, combines, inverts and applies 2D affine transforms in the row-vector form of the
 * header's formula.
 */
#include "platform/ui/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace platform {

AffineTransform AffineTransform::rotation(double radians) {
    double cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

AffineTransform AffineTransform::scale(double sx, double sy) {
    return {sx, 0, 0, sy, 0, 0};
}

AffineTransform AffineTransform::translation(double dx, double dy) {
    return {1, 0, 0, 1, dx, dy};
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    // Row-vector product, so a point goes through this transform first and then through `o`. For
    // example, translation(1,0).concat(scale(2,2)) maps (0,0) to (2,0).
    return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
            c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::inverted() const {
    double det = a * d - b * c;
    // Only an exactly zero determinant is caught; a nearly singular transform still divides by its
    // tiny determinant.
    if (det == 0) {
        return *this; // a singular transform has no inverse; keep it as the phone does
    }
    // The inverse of the 2×2 part, with the translation mapped back through it so that
    // apply(inverted().apply(p)) returns p.
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Point AffineTransform::apply(Point p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Rect AffineTransform::apply(const Rect& rect) const {
    // Standardizing first makes min and max refer to the true corners even for negative sizes; all
    // four corners are mapped because a rotation can send any of them to an extreme.
    Rect r = rect.standardized();
    Point corners[] = {apply(r.origin), apply(Point{r.maxX(), r.minY()}), apply(Point{r.minX(), r.maxY()}),
                       apply(Point{r.maxX(), r.maxY()})};
    double left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const Point& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

} // namespace platform
