/*
 * Draws the status bar's content without a background: five black signal dots at the left, the
 * clock text centred across the given width, and a battery at the right. The clock is the main run
 * loop's time formatted as local hours and minutes. paint saves and restores the cairo state
 * around everything it draws.
 */
#include "platform/render/StatusBar.h"

#include "platform/core/RunLoop.h"
#include "platform/render/Shapes.h"
#include "platform/ui/TextMeasure.h"

#include <cairo.h>
#include <cmath>
#include <ctime>
#include <pango/pangocairo.h>
#include <string>

namespace platform::render {

std::string StatusBar::clockText() {
    // The loop's time is read as seconds since the epoch, truncated to whole seconds.
    const std::time_t now = static_cast<std::time_t>(RunLoop::main().now());
    std::tm local{};
    localtime_r(&now, &local);
    // "HH:MM" and its terminator take six bytes, so eight always suffice.
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

namespace {

void paintText(cairo_t* cr, const std::string& text, double width) {
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    // A fresh context prepared as TextMeasure prepares its own; it and the layout are released
    // after drawing.
    TextMeasure::prepareContext(context);
    PangoLayout* layout = pango_layout_new(context);
    TextStyle style{Font::boldSystemFont(12), LineBreakMode::Clip, 1, TextAlignment::Center};
    TextMeasure::configureLayout(layout, text, style, width);
    const double height = TextMeasure::visibleHeight(layout, 1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Centred vertically: the top is at (20 − line height) / 2.
    cairo_move_to(cr, 0, (StatusBar::kHeight - height) / 2);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    g_object_unref(context);
}

} // namespace

void StatusBar::paint(cairo_t* cr, double width) const {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int i = 0; i < 5; ++i) {
        // Dot centres fall at x = 8, 14.5, 21, 27.5 and 34, radius 2.5, on the bar's middle line.
        cairo_arc(cr, 8 + i * 6.5, kHeight / 2, 2.5, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    paintText(cr, clockText(), width);
    // Battery: an outline, a full charge and the cap.
    const Rect body{width - 31, 6, 24, 10};
    // The body spans x from width − 31 to width − 7 and y from 6 to 16; the charge is the body
    // inset by 2, and the cap sits half a point past the body, y 9 to 13.
    strokeInside(cr, body, 2.5, 1, Color::black(), 1);
    fillRect(cr, body.insetBy(2, 2), Color::black());
    fillRect(cr, {body.maxX() + 0.5, 9, 1.5, 4}, Color::black());
    cairo_restore(cr);
}

} // namespace platform::render
