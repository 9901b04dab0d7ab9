/*
 * Paints a text field in this order: border or rounded fill, the single line of visible text or
 * the placeholder clipped to the text rect, the clear button, then the caret. The layout comes
 * from the paint context's TextLayouts cache under slot 0 for the field. The signature mixes the
 * visible text, the colour in use, font, alignment, border style, clear-button state, editing and
 * first-responder state and the visible caret index.
 */
#include "platform/render/TextFieldLook.h"

#include "platform/render/Caret.h"
#include "platform/render/Shapes.h"
#include "platform/render/Signature.h"
#include "platform/render/TextLayouts.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <cairo.h>
#include <pango/pangocairo.h>

namespace platform::render {
namespace {

// The clear area's width is taken from TextField, so the field and this look use one value.
constexpr double kClearArea = TextField::clearButtonWidth;
constexpr double kClearSize = 19;

} // namespace

bool TextFieldLook::matches(const View& view) const {
    return dynamic_cast<const TextField*>(&view) != nullptr;
}

Rect TextFieldLook::clearButtonRect(const Rect& bounds) {
    // The circle is centred kClearArea / 2 left of the right edge and on the vertical middle: in a
    // field 30 points high it spans y 5.5 to 24.5.
    return {bounds.maxX() - (kClearArea + kClearSize) / 2, bounds.midY() - kClearSize / 2, kClearSize,
            kClearSize};
}

void TextFieldLook::paintBorder(PaintContext& context, const TextField& field, double alpha) {
    cairo_t* cr = context.cr;
    const Rect bounds = field.bounds();
    switch (field.borderStyle()) {
    // RoundedRect is a white fill under a half-point light-grey inner stroke with corner radius 5;
    // Line and Bezel are one-point square strokes in black and mid-grey; None draws nothing.
    case TextBorderStyle::RoundedRect:
        addRoundedRect(cr, bounds, 5);
        setColor(cr, Color::white(), alpha);
        cairo_fill(cr);
        strokeInside(cr, bounds, 5, 0.5, Color::rgb(204, 204, 204), alpha);
        break;
    case TextBorderStyle::Line:
        strokeInside(cr, bounds, 0, 1, Color::black(), alpha);
        break;
    case TextBorderStyle::Bezel:
        strokeInside(cr, bounds, 0, 1, Color::rgb(160, 160, 160), alpha);
        break;
    case TextBorderStyle::None:
        break;
    }
}

void TextFieldLook::paintClearButton(PaintContext& context, const Rect& bounds, double alpha) {
    cairo_t* cr = context.cr;
    const Rect circle = clearButtonRect(bounds);
    // A rounded rectangle whose radius is half its side is a circle.
    addRoundedRect(cr, circle, kClearSize / 2);
    setColor(cr, Color::rgb(178, 178, 178), alpha);
    cairo_fill(cr);
    const double arm = 3.5;
    // Two diagonals through the circle's centre, each reaching 3.5 points along both axes, make
    // the white cross.
    cairo_move_to(cr, circle.midX() - arm, circle.midY() - arm);
    cairo_line_to(cr, circle.midX() + arm, circle.midY() + arm);
    cairo_move_to(cr, circle.midX() + arm, circle.midY() - arm);
    cairo_line_to(cr, circle.midX() - arm, circle.midY() + arm);
    setColor(cr, Color::white(), alpha);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void TextFieldLook::paint(PaintContext& context, View& view, double alpha) {
    auto& field = static_cast<TextField&>(view);
    paintBorder(context, field, alpha);
    const Rect box = field.textRect();
    const bool placeholder = field.text().empty();
    const Color color = placeholder ? field.placeholderColor() : field.textColor();
    // One line that is never wrapped: while editing a long text is scrolled so the caret shows,
    // else its start shows.
    const TextStyle style{field.font(), LineBreakMode::Clip, 1, field.textAlignment()};
    // A width and height of 0 ask for an unwrapped, unbounded layout, so the whole visible text is
    // laid out and never cut short.
    const TextLayouts::Entry& entry = context.texts.layoutFor(field, 0, field.visibleText(), style, 0, 0);
    PangoRectangle logical;
    pango_layout_get_extents(entry.layout, nullptr, &logical);
    // Pango extents are in Pango units; dividing by PANGO_SCALE gives points.
    const double width = logical.width / double(PANGO_SCALE);
    double x = box.x();
    // Text wider than the box is shifted left by the field's text offset whatever its alignment;
    // otherwise alignment places it: a 60-point text in a 100-point box starts 20 points in when
    // centred, 40 when right-aligned.
    if (width > box.width())
        x = box.x() - field.textOffset();
    else if (field.textAlignment() == TextAlignment::Center)
        x += (box.width() - width) / 2;
    else if (field.textAlignment() == TextAlignment::Right)
        x += box.width() - width;
    // The line is centred vertically on the height the cache measured.
    const double y = box.y() + (box.height() - entry.height) / 2;
    cairo_t* cr = context.cr;
    // Nothing is drawn for empty visible text or a clear colour; the restore drops the clip before
    // the clear button and caret are drawn.
    if (!field.visibleText().empty() && !color.isClear()) {
        cairo_save(cr);
        cairo_rectangle(cr, box.x(), box.y(), box.width(), box.height());
        cairo_clip(cr);
        setColor(cr, color, alpha);
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, entry.layout);
        cairo_restore(cr);
    }
    if (field.showsClearButton())
        paintClearButton(context, field.bounds(), alpha);
    // The caret uses the same layout and origin as the text, so it lines up with the glyphs even
    // while the text is scrolled.
    if (field.isFirstResponder())
        Caret::paint(cr, entry.layout, static_cast<int>(field.visibleCaretIndex()), x, y, field.bounds(),
                     alpha);
}

std::uint64_t TextFieldLook::signature(const View& view) const {
    const auto& field = static_cast<const TextField&>(view);
    // The colour is chosen by the same empty-text test paint uses.
    return Signature()
        .add(field.visibleText())
        .add(field.text().empty() ? field.placeholderColor() : field.textColor())
        .add(field.font())
        .add(std::uint64_t(field.textAlignment()))
        .add(std::uint64_t(field.borderStyle()))
        .add(std::uint64_t(field.showsClearButton()))
        .add(std::uint64_t(field.isEditing()))
        .add(std::uint64_t(field.isFirstResponder()))
        .add(std::uint64_t(field.visibleCaretIndex()))
        .value();
}

} // namespace platform::render
