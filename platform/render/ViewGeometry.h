#pragma once

#include "platform/ui/Rect.h"

#include <cairo.h>
#include <optional>

namespace platform {
class View;
}

namespace platform::render {

// The matrix from a view's own frame space (top-left corner at 0, 0) to its superview's bounds
// space: to the centre, through the transform, back by half the size, as the phone composes it.
void viewMatrix(const View& view, std::optional<double> uptime, cairo_matrix_t* matrix);
double viewAlpha(const View& view, std::optional<double> uptime);
// Whether a view paints at all: hidden views and views below the touchable opacity do not.
bool isVisible(const View& view, std::optional<double> uptime);
// The bounding box of a rectangle under a matrix.
Rect transformedBox(const cairo_matrix_t& matrix, const Rect& rect);

} // namespace platform::render
