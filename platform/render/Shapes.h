#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"

typedef struct _cairo cairo_t;

namespace platform::render {

// Path and paint helpers shared by the looks.
void addRoundedRect(cairo_t* cr, const Rect& rect, double radius);
void setColor(cairo_t* cr, const Color& color, double alpha = 1);
void fillRect(cairo_t* cr, const Rect& rect, const Color& color, double alpha = 1);
// User space to whole-pixel space of the surface being painted (its device scale included).
void toPixels(cairo_t* cr, double* x, double* y);
void fromPixels(cairo_t* cr, double* x, double* y);
// Fills a rectangle grown or shrunk to whole device pixels (at least one each way), so a
// half-point separator is one crisp pixel row wherever layout put it.
void fillSnapped(cairo_t* cr, const Rect& rect, const Color& color, double alpha = 1);
// A hairline-wide stroke inside the rectangle, as a layer's border is drawn.
void strokeInside(cairo_t* cr, const Rect& rect, double radius, double width, const Color& color,
                  double alpha);

} // namespace platform::render
