/*
 * Paints the simulated keyboard's keys; the view is matched by pointer identity with
 * Keyboard::view(). paint asks Keyboard::keys for the current type's layout at the view's width
 * and moves each key into bounds coordinates. paintKey then draws a shadow, the cap and the label
 * through LabelLook::paintText, with the key's index as the slot so that each key's text layout is
 * cached apart.
 */
#include "platform/render/KeyboardLook.h"

#include "platform/render/LabelLook.h"
#include "platform/render/Shapes.h"
#include "platform/ui/Keyboard.h"

#include <cairo.h>

namespace platform::render {

bool KeyboardLook::matches(const View& view) const {
    return &view == Keyboard::view().get();
}

void KeyboardLook::paintKey(PaintContext& context, const View& keyboard, int slot, const Keyboard::Key& key,
                            double alpha) {
    cairo_t* cr = context.cr;
    // The same rounded rect one point lower, in grey, leaves a one-point shadow below the cap
    // drawn next.
    addRoundedRect(cr, key.frame.offsetBy(0, 1), 5);
    setColor(cr, Color::rgb(136, 138, 142), alpha);
    cairo_fill(cr);
    addRoundedRect(cr, key.frame, 5);
    setColor(cr, key.isSpecial() ? Color::rgb(172, 179, 188) : Color::white(), alpha);
    cairo_fill(cr);
    // Single-character labels and the backspace glyph get the 22-point font; longer labels get 15.
    const bool letter = key.label.size() == 1 || key.label == "⌫";
    const TextStyle style{Font::systemFont(letter ? 22 : 15), LineBreakMode::Clip, 1, TextAlignment::Center};
    LabelLook::paintText(context, keyboard, slot, key.label, style, Color::black(), key.frame, alpha);
}

void KeyboardLook::paint(PaintContext& context, View& view, double alpha) {
    const Rect bounds = view.bounds();
    const auto keys = Keyboard::keys(Keyboard::type(), bounds.width());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Keyboard::Key key = keys[i];
        // Key frames from Keyboard::keys start at the keyboard's top-left, so adding the bounds
        // origin puts them in bounds coordinates.
        key.frame = key.frame.offsetBy(bounds.x(), bounds.y());
        paintKey(context, view, static_cast<int>(i), key, alpha);
    }
}

std::uint64_t KeyboardLook::signature(const View&) const {
    return static_cast<std::uint64_t>(Keyboard::type()); // a field of another type shows other keys
}

} // namespace platform::render
