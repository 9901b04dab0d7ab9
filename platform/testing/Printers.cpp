/*
 * Renders geometry, colours and index paths as readable text. Rect reuses the Point and Size
 * printers, so a rectangle at 10, 20 sized 30 by 40 prints as "(10, 20) 30x40".
 */
#include "platform/testing/Printers.h"

namespace platform {

void PrintTo(const Point& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}

void PrintTo(const Size& size, std::ostream* out) {
    *out << size.width << "x" << size.height;
}

void PrintTo(const Rect& rect, std::ostream* out) {
    PrintTo(rect.origin, out);
    *out << " ";
    PrintTo(rect.size, out);
}

void PrintTo(const Color& color, std::ostream* out) {
    *out << "rgba(" << color.red << ", " << color.green << ", " << color.blue << ", " << color.alpha << ")";
}

// Row 3 of section 0 prints as "[section 0, row 3]".
void PrintTo(const IndexPath& path, std::ostream* out) {
    *out << "[section " << path.section << ", row " << path.row << "]";
}

} // namespace platform
