/*
 * Two coordinates as a plain value; addition and subtraction work member by member, and equality
 * compares both exactly.
 */
#pragma once

namespace platform {

// A position in points.
struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
    Point operator+(Point other) const { return {x + other.x, y + other.y}; }
    Point operator-(Point other) const { return {x - other.x, y - other.y}; }
};

} // namespace platform
