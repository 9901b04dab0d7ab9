#pragma once

#include "platform/render/Look.h"

namespace platform::render {

// A progress bar: the track across the view, the tint over the done part from the left.
class ProgressLook : public Look {
public:
    bool matches(const View& view) const override;
    void paint(PaintContext& context, View& view, double alpha) override;
    std::uint64_t signature(const View& view) const override;
};

} // namespace platform::render
