#pragma once

#include "platform/render/Look.h"
#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextMeasure.h"

#include <string>

namespace platform::render {

// A label's text: laid out by the shared text engine in the label's bounds, centred vertically
// as the phone does, lines that do not fit cut at the label's edges.
class LabelLook : public Look {
public:
    bool matches(const View& view) const override;
    void paint(PaintContext& context, View& view, double alpha) override;
    std::uint64_t signature(const View& view) const override;

    // Also used by the looks of text fields, text views and alerts. `slot` tells apart several
    // texts of one view.
    static void paintText(PaintContext& context, const View& owner, int slot, const std::string& text,
                          const TextStyle& style, const Color& color, const Rect& box, double alpha);
};

} // namespace platform::render
