#include "platform/render/Caret.h"

#include "platform/render/Shapes.h"

#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <pango/pangocairo.h>

namespace platform::render {
namespace {

constexpr double barWidth = 2;

} // namespace

void Caret::paint(cairo_t* cr, PangoLayout* layout, int index, double x, double y, const Rect& bounds,
                  double alpha) {
    const auto length = static_cast<int>(std::strlen(pango_layout_get_text(layout)));
    if (index < 0 || index > length)
        index = length;
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout, index, &strong, nullptr);
    // Not std::clamp: a view narrower than the bar has no valid range.
    const double cx = std::max(bounds.x() + barWidth / 2,
                               std::min(x + strong.x / double(PANGO_SCALE), bounds.maxX() - barWidth / 2));
    const double cy = y + strong.y / double(PANGO_SCALE);
    fillRect(cr, {cx - barWidth / 2, cy, barWidth, strong.height / double(PANGO_SCALE)}, Color::systemBlue(),
             alpha);
}

} // namespace platform::render
