/*
 * Paints a label's text and hashes what that text depends on. paintText, which other looks share,
 * gets a cached Pango layout from the context's TextLayouts, keyed by owner view and slot. It
 * centres the layout vertically in the box and clips to the box only when the layout reports
 * overflow.
 */
#include "platform/render/LabelLook.h"

#include "platform/render/Shapes.h"
#include "platform/render/Signature.h"
#include "platform/render/TextLayouts.h"
#include "platform/ui/Label.h"

#include <cairo.h>
#include <pango/pangocairo.h>

namespace platform::render {

bool LabelLook::matches(const View& view) const {
    return dynamic_cast<const Label*>(&view) != nullptr;
}

void LabelLook::paint(PaintContext& context, View& view, double alpha) {
    const auto& label = static_cast<const Label&>(view);
    // Slot 0, since a label has one text.
    paintText(context, label, 0, label.text(), label.textStyle(), label.textColor(), label.bounds(), alpha);
}

void LabelLook::paintText(PaintContext& context, const View& owner, int slot, const std::string& text,
                          const TextStyle& style, const Color& color, const Rect& box, double alpha) {
    // Empty text or a clear colour draws nothing, so no layout is made or cached for it.
    if (text.empty() || color.isClear())
        return;
    const TextLayouts::Entry& entry =
        context.texts.layoutFor(owner, slot, text, style, box.width(), box.height(), box.height());
    cairo_t* cr = context.cr;
    if (entry.overflows) {
        // The clip is set only on overflow, and the restore below must test the same flag so that
        // save and restore stay paired.
        cairo_save(cr);
        cairo_rectangle(cr, box.x(), box.y(), box.width(), box.height());
        cairo_clip(cr);
    }
    setColor(cr, color, alpha);
    // Vertical centring: for a box 40 high and text 18 high, the top lands at y + 11; for text 60
    // high the offset is -10, and the clip cuts both top and bottom.
    cairo_move_to(cr, box.x(), box.y() + (box.height() - entry.height) / 2);
    pango_cairo_show_layout(cr, entry.layout);
    if (entry.overflows)
        cairo_restore(cr);
}

std::uint64_t LabelLook::signature(const View& view) const {
    const auto& label = static_cast<const Label&>(view);
    const TextStyle& style = label.textStyle();
    // Covers the text, the colour and every style field; bounds are left out because the painter's
    // own signature adds them.
    return Signature()
        .add(label.text())
        .add(label.textColor())
        .add(style.font)
        .add(std::uint64_t(style.lineBreakMode))
        .add(std::uint64_t(style.numberOfLines))
        .add(std::uint64_t(style.alignment))
        .value();
}

} // namespace platform::render
