#pragma once

#include "platform/ui/Point.h"
#include "platform/ui/Rect.h"

namespace platform {

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    bool operator==(const AffineTransform&) const = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform rotation(double radians);
    static AffineTransform scale(double sx, double sy);
    static AffineTransform translation(double dx, double dy);

    bool isIdentity() const { return *this == AffineTransform{}; }
    // This transform followed by `other`.
    AffineTransform concat(const AffineTransform& other) const;
    AffineTransform rotated(double radians) const { return rotation(radians).concat(*this); }
    AffineTransform inverted() const;
    Point apply(Point point) const;
    // The bounding box of the transformed rectangle.
    Rect apply(const Rect& rect) const;
};

} // namespace platform
