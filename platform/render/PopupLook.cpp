/*
 * Adds hairlines between a popup's buttons after its subviews have painted. They are clipped to
 * the panel's rounded shape, so lines stop at its corners. Button frames are shifted by the
 * panel's origin to share coordinates with the panel frame. The signature hashes the button count,
 * the panel frame, and each button's frame and hidden flag, which is what the lines depend on.
 */
#include "platform/render/PopupLook.h"

#include "platform/render/Shapes.h"
#include "platform/render/Signature.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopupView.h"

#include <cairo.h>

namespace platform::render {

bool PopupLook::matches(const View& view) const {
    return dynamic_cast<const PopupView*>(&view) != nullptr;
}

void PopupLook::paint(PaintContext&, View&, double) {}

void PopupLook::paintOver(PaintContext& context, View& view, double alpha) {
    const auto& popup = static_cast<const PopupView&>(view);
    const auto& panel = popup.panel();
    // Without a panel, or with a hidden one, there are no lines.
    if (!panel || panel->isHidden())
        return;
    const Rect area = panel->frame();
    cairo_t* cr = context.cr;
    cairo_save(cr);
    addRoundedRect(cr, area, panel->cornerRadius());
    cairo_clip(cr);
    const Color line = Color::rgb(219, 219, 223);
    for (int i = 0; i < popup.numberOfButtons(); ++i) {
        auto button = popup.buttonAtIndex(i);
        if (!button || button->isHidden())
            continue;
        const Rect frame = button->frame().offsetBy(area.x(), area.y());
        // A line above each button, and one at the left of a button beside another.
        fillSnapped(cr, {frame.x(), frame.y() - 0.5, frame.width(), 0.5}, line, alpha);
        // A button whose left edge lies more than half a point right of the panel's edge sits
        // beside another and gets a vertical line; a button at the panel's left edge gets none.
        if (frame.x() > area.x() + 0.5)
            fillSnapped(cr, {frame.x() - 0.5, frame.y(), 0.5, frame.height()}, line, alpha);
    }
    cairo_restore(cr);
}

std::uint64_t PopupLook::signature(const View& view) const {
    const auto& popup = static_cast<const PopupView&>(view);
    Signature signature;
    signature.add(std::uint64_t(popup.numberOfButtons()));
    if (popup.panel())
        signature.add(popup.panel()->frame());
    for (int i = 0; i < popup.numberOfButtons(); ++i)
        if (auto button = popup.buttonAtIndex(i))
            signature.add(button->frame()).add(std::uint64_t(button->isHidden()));
    return signature.value();
}

} // namespace platform::render
