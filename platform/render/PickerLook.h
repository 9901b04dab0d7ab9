#pragma once

#include "platform/render/Look.h"

namespace platform::render {

// A picker's selection indicator: two hairlines around the middle row, over the wheels.
class PickerLook : public Look {
public:
    bool matches(const View& view) const override;
    void paint(PaintContext& context, View& view, double alpha) override;
    void paintOver(PaintContext& context, View& view, double alpha) override;
    std::uint64_t signature(const View& view) const override;
};

} // namespace platform::render
