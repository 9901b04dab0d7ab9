#pragma once

#include "platform/render/Look.h"

namespace platform::render {

// Alerts and action sheets as the phone draws them: the popup's own views give the dimmed
// backdrop, the rounded panel and the buttons; this look adds the hairlines that split the
// buttons from the text and from each other.
class PopupLook : public Look {
public:
    bool matches(const View& view) const override;
    void paint(PaintContext& context, View& view, double alpha) override;
    void paintOver(PaintContext& context, View& view, double alpha) override;
    std::uint64_t signature(const View& view) const override;
};

} // namespace platform::render
