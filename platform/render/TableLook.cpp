/*
 * Draws a table's separators after its cells, one pixel-snapped hairline under each visible cell
 * that is not hidden; nothing is drawn beneath the cells. The signature covers the separator style
 * and colour.
 */
#include "platform/render/TableLook.h"

#include "platform/render/Shapes.h"
#include "platform/render/Signature.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace platform::render {

bool TableLook::matches(const View& view) const {
    return dynamic_cast<const TableView*>(&view) != nullptr;
}

void TableLook::paint(PaintContext&, View&, double) {}

void TableLook::paintOver(PaintContext& context, View& view, double alpha) {
    // The static_cast relies on matches having chosen this look only for a TableView.
    auto& table = static_cast<TableView&>(view);
    if (table.separatorStyle() != TableViewCellSeparatorStyle::SingleLine)
        return;
    for (const auto& cell : table.visibleCells()) {
        if (cell->isHidden())
            continue;
        const Rect row = cell->frame();
        // Each line starts 15 points in and fills the row's last half point: a row at y 0 with
        // height 44 gets its line at y 43.5.
        fillSnapped(context.cr,
                    {row.x() + kSeparatorInset, row.maxY() - 0.5, row.width() - kSeparatorInset, 0.5},
                    table.separatorColor(), alpha);
    }
}

std::uint64_t TableLook::signature(const View& view) const {
    const auto& table = static_cast<const TableView&>(view);
    return Signature().add(std::uint64_t(table.separatorStyle())).add(table.separatorColor()).value();
}

} // namespace platform::render
