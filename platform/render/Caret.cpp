#include "platform/render/Caret.h"

#include "platform/render/Shapes.h"

#include <cairo.h>
#include <cstring>
#include <pango/pangocairo.h>

namespace platform::render {

void Caret::paint(cairo_t* cr, PangoLayout* layout, int index, double x, double y, double alpha) {
    if (index < 0)
        index = static_cast<int>(std::strlen(pango_layout_get_text(layout)));
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout, index, &strong, nullptr);
    const double cx = x + strong.x / double(PANGO_SCALE);
    const double cy = y + strong.y / double(PANGO_SCALE);
    fillRect(cr, {cx - 1, cy, 2, strong.height / double(PANGO_SCALE)}, Color::systemBlue(), alpha);
}

} // namespace platform::render
