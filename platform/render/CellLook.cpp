/*
 * Paints the parts of a table cell that are not subviews. It fills the bounds in light grey while
 * the cell shows selection, and strokes a chevron or check mark centred in the accessory strip at
 * the right edge. The signature combines the three inputs paint reads besides the bounds, so it
 * differs whenever one of them does.
 */
#include "platform/render/CellLook.h"

#include "platform/render/Shapes.h"
#include "platform/render/Signature.h"
#include "platform/ui/TableViewCell.h"

#include <cairo.h>

namespace platform::render {

bool CellLook::matches(const View& view) const {
    // paint and signature cast without checking, so they rely on this having matched the view
    // first.
    return dynamic_cast<const TableViewCell*>(&view) != nullptr;
}

void CellLook::paint(PaintContext& context, View& view, double alpha) {
    const auto& cell = static_cast<const TableViewCell&>(view);
    const Rect bounds = cell.bounds();
    cairo_t* cr = context.cr;
    if (cell.showsSelection())
        fillRect(cr, bounds, Color::rgb(217, 217, 217), alpha);
    // A cell with its own accessory view draws no built-in mark.
    if (cell.accessoryView() || cell.accessoryType() == TableViewCellAccessoryType::None)
        return;
    // x is the centre of the strip: with bounds ending at 320 and an accessoryWidth of 40, x is
    // 300.
    const double x = bounds.maxX() - TableViewCell::accessoryWidth / 2, y = bounds.midY();
    if (cell.accessoryType() == TableViewCellAccessoryType::DisclosureIndicator) {
        cairo_move_to(cr, x - 2, y - 6.5);
        cairo_line_to(cr, x + 4.5, y);
        cairo_line_to(cr, x - 2, y + 6.5);
        setColor(cr, Color::rgb(199, 199, 204), alpha);
    } else {
        cairo_move_to(cr, x - 6, y);
        cairo_line_to(cr, x - 2, y + 4.5);
        cairo_line_to(cr, x + 6, y - 5);
        setColor(cr, Color::systemBlue(), alpha);
    }
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

std::uint64_t CellLook::signature(const View& view) const {
    const auto& cell = static_cast<const TableViewCell&>(view);
    // The accessory view counts by address: a different view object changes the signature, but a
    // change inside the same view does not.
    return Signature()
        .add(std::uint64_t(cell.showsSelection()))
        .add(std::uint64_t(cell.accessoryType()))
        .add(static_cast<const void*>(cell.accessoryView().get()))
        .value();
}

} // namespace platform::render
