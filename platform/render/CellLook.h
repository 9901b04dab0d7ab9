#pragma once

#include "platform/render/Look.h"

namespace platform::render {

// A table cell: the grey of a selected or highlighted row, and the accessory the phone draws
// (a disclosure chevron, a check mark) in the strip the cell keeps free at its right.
class CellLook : public Look {
public:
    bool matches(const View& view) const override;
    void paint(PaintContext& context, View& view, double alpha) override;
    std::uint64_t signature(const View& view) const override;
};

} // namespace platform::render
