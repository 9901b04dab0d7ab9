/*
 * Draws only the toolbar's top hairline: a half-point line of black at 30% alpha, snapped to whole
 * pixels.
 */
#include "platform/render/ToolbarLook.h"

#include "platform/render/Shapes.h"
#include "platform/ui/Toolbar.h"

namespace platform::render {

bool ToolbarLook::matches(const View& view) const {
    return dynamic_cast<const Toolbar*>(&view) != nullptr;
}

void ToolbarLook::paint(PaintContext& context, View& view, double alpha) {
    const Rect bounds = view.bounds();
    fillSnapped(context.cr, {bounds.x(), bounds.y(), bounds.width(), 0.5}, Color::black().withAlpha(0.3),
                alpha);
}

std::uint64_t ToolbarLook::signature(const View&) const {
    // The hairline depends on nothing but the bounds, so every toolbar gets the same signature,
    // zero.
    return 0;
}

} // namespace platform::render
