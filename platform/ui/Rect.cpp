/*
 * Geometry on rectangles that may have negative sizes. The min and max edges take whichever end is
 * smaller or larger, and the set operations and insets work from those edges. A rectangle stored
 * from right to left therefore behaves like its mirror.
 */
#include "platform/ui/Rect.h"

#include "platform/core/Number.h"

#include <algorithm>

namespace platform {

// With x 50 and width -10, minX is 40 and maxX is 50.
double Rect::minX() const {
    return std::min(origin.x, origin.x + size.width);
}
double Rect::minY() const {
    return std::min(origin.y, origin.y + size.height);
}
double Rect::maxX() const {
    return std::max(origin.x, origin.x + size.width);
}
double Rect::maxY() const {
    return std::max(origin.y, origin.y + size.height);
}

Rect Rect::standardized() const {
    return {minX(), minY(), maxX() - minX(), maxY() - minY()};
}

bool Rect::isEmpty() const {
    // Only a zero side counts as empty; a negative size does not.
    return size.width == 0 || size.height == 0;
}

bool Rect::contains(Point point) const {
    // Half-open: the left and top edges are inside and the right and bottom edges are not, so two
    // rectangles sharing an edge never both contain a point on it.
    return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool Rect::intersects(const Rect& other) const {
    return !intersection(other).isEmpty();
}

Rect Rect::intersection(const Rect& other) const {
    double left = std::max(minX(), other.minX());
    double top = std::max(minY(), other.minY());
    double right = std::min(maxX(), other.maxX());
    double bottom = std::min(maxY(), other.maxY());
    // Touching edges leave zero width, which counts as no overlap: (0,0,10,10) and (10,0,5,5) meet
    // only at x 10 and give the empty rectangle.
    if (right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

Rect Rect::unionWith(const Rect& other) const {
    // An empty side is ignored, so a union with a default rectangle does not stretch the result
    // out to the origin.
    if (isEmpty()) {
        return other.standardized();
    }
    if (other.isEmpty()) {
        return standardized();
    }
    double left = std::min(minX(), other.minX());
    double top = std::min(minY(), other.minY());
    return {left, top, std::max(maxX(), other.maxX()) - left, std::max(maxY(), other.maxY()) - top};
}

Rect Rect::offsetBy(double dx, double dy) const {
    return {origin.x + dx, origin.y + dy, size.width, size.height};
}

// Shrinks on both sides: (0,0,100,50) inset by 10 and 5 gives (10,5,80,40). Large insets can leave
// a negative size.
Rect Rect::insetBy(double dx, double dy) const {
    Rect r = standardized();
    return {r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy};
}

Rect Rect::inset(const EdgeInsets& insets) const {
    Rect r = standardized();
    return {r.origin.x + insets.left, r.origin.y + insets.top, r.size.width - insets.left - insets.right,
            r.size.height - insets.top - insets.bottom};
}

std::string Rect::description() const {
    return Number::format("(%g, %g, %g, %g)", origin.x, origin.y, size.width, size.height);
}

} // namespace platform
