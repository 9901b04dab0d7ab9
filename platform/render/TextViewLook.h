#pragma once

#include "platform/render/Look.h"
#include "platform/ui/TextView.h"

namespace platform::render {

// A text view: its text wrapped to its width from the top, inside the phone's text inset (8
// points above and below, 5 at the sides), scrolled with its content, and the caret where it
// stands while it is first responder.
class TextViewLook : public Look {
public:
    static constexpr double kInsetTop = TextView::insetTop;
    static constexpr double kInsetSide = TextView::insetSide;

    bool matches(const View& view) const override;
    void paint(PaintContext& context, View& view, double alpha) override;
    std::uint64_t signature(const View& view) const override;
};

} // namespace platform::render
