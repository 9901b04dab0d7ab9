#pragma once

#include "platform/render/Look.h"

namespace platform::render {

// A toolbar's top hairline; the bar's tint and its item buttons are its own views.
class ToolbarLook : public Look {
public:
    bool matches(const View& view) const override;
    void paint(PaintContext& context, View& view, double alpha) override;
    std::uint64_t signature(const View& view) const override;
};

} // namespace platform::render
