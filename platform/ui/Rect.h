#pragma once

#include "platform/ui/EdgeInsets.h"
#include "platform/ui/Point.h"
#include "platform/ui/Size.h"

#include <string>

namespace platform {

// An origin and a size in points. Layout code meets negative sizes; every query below
// works on the standardised rectangle, so they are never a crash.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    bool operator==(const Rect&) const = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const;
    double minY() const;
    double maxX() const;
    double maxY() const;
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }

    // Positive width and height, same area.
    Rect standardized() const;
    bool isEmpty() const;
    bool contains(Point point) const;
    bool intersects(const Rect& other) const;
    // Empty rectangle at the origin when they do not meet.
    Rect intersection(const Rect& other) const;
    Rect unionWith(const Rect& other) const;
    Rect offsetBy(double dx, double dy) const;
    Rect insetBy(double dx, double dy) const;
    Rect inset(const EdgeInsets& insets) const;

    std::string description() const;
};

} // namespace platform
