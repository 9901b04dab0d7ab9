#pragma once

#include "platform/ui/Rect.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace platform::render {

// The insertion point of the first responder: a two-point bar in the system tint, as tall as
// the line it stands in.
class Caret {
public:
    // `index` is a byte index into the layout's text; -1 puts the caret after the last character.
    // `atLineEnd`: at a line's start, the caret stands at the end of the line above.
    // The bar stays within `bounds` (the view's): a repaint of the view covers no more.
    static void paint(cairo_t* cr, PangoLayout* layout, int index, double x, double y, const Rect& bounds,
                      double alpha, bool atLineEnd = false);
};

} // namespace platform::render
