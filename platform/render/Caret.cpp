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
                  double alpha, bool atLineEnd) {
    const char* text = pango_layout_get_text(layout);
    const auto length = static_cast<int>(std::strlen(text));
    if (index < 0 || index > length)
        index = length;
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout, index, &strong, nullptr);
    if (atLineEnd && index > 0) {
        // After the last character of the line above: its far edge, at its height.
        PangoRectangle last;
        const auto before = static_cast<int>(g_utf8_find_prev_char(text, text + index) - text);
        pango_layout_index_to_pos(layout, before, &last);
        strong = {last.x + last.width, last.y, 0, last.height};
    }
    // Not std::clamp: a view narrower than the bar has no valid range.
    const double cx = std::max(bounds.x() + barWidth / 2,
                               std::min(x + strong.x / double(PANGO_SCALE), bounds.maxX() - barWidth / 2));
    const double cy = y + strong.y / double(PANGO_SCALE);
    fillRect(cr, {cx - barWidth / 2, cy, barWidth, strong.height / double(PANGO_SCALE)}, Color::systemBlue(),
             alpha);
}

} // namespace platform::render
