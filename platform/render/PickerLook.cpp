/*
 * Draws a picker's selection indicator in paintOver, so the hairlines lie over the wheel subviews;
 * paint draws nothing. The band's height is component 0's row height. The signature hashes just
 * the two inputs paintOver reads.
 */
#include "platform/render/PickerLook.h"

#include "platform/render/Shapes.h"
#include "platform/render/Signature.h"
#include "platform/ui/PickerView.h"

namespace platform::render {

bool PickerLook::matches(const View& view) const {
    return dynamic_cast<const PickerView*>(&view) != nullptr;
}

void PickerLook::paint(PaintContext&, View&, double) {}

void PickerLook::paintOver(PaintContext& context, View& view, double alpha) {
    const auto& picker = static_cast<const PickerView&>(view);
    if (!picker.showsSelectionIndicator())
        return;
    const Rect bounds = picker.bounds();
    const Color line = Color::rgb(200, 199, 204);
    // The band the wheels show their selected rows in: the first wheel's row height.
    const double row = picker.rowHeightForComponent(0);
    // The top line sits on the band's upper edge and the bottom line half a point inside its lower
    // edge: with midY 100 and row 40, the lines are at 80 and 119.5. fillSnapped widens each to at
    // least one device pixel.
    for (double y : {bounds.midY() - row / 2, bounds.midY() + row / 2 - 0.5})
        fillSnapped(context.cr, {bounds.x(), y, bounds.width(), 0.5}, line, alpha);
}

std::uint64_t PickerLook::signature(const View& view) const {
    const auto& picker = static_cast<const PickerView&>(view);
    return Signature()
        .add(std::uint64_t(picker.showsSelectionIndicator()))
        .add(picker.rowHeightForComponent(0))
        .value();
}

} // namespace platform::render
