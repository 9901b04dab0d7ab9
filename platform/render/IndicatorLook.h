#pragma once

#include "platform/render/Look.h"

namespace platform::render {

// The activity indicator: twelve spokes fading behind the leading one, which steps round by the
// indicator's phase.
class IndicatorLook : public Look {
public:
    bool matches(const View& view) const override;
    void paint(PaintContext& context, View& view, double alpha) override;
    std::uint64_t signature(const View& view) const override;
};

} // namespace platform::render
