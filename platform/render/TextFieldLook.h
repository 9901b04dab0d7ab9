#pragma once

#include "platform/render/Look.h"
#include "platform/ui/Rect.h"

namespace platform {
class TextField;
}

namespace platform::render {

// A text field: its border style, one line of text (bullets when secure) or the placeholder in
// its colour, the clear button while it shows, and the caret where it stands while the field is
// first responder.
class TextFieldLook : public Look {
public:
    bool matches(const View& view) const override;
    void paint(PaintContext& context, View& view, double alpha) override;
    std::uint64_t signature(const View& view) const override;

    // The clear button's circle, at the right end and centred vertically.
    static Rect clearButtonRect(const Rect& bounds);

private:
    static void paintBorder(PaintContext& context, const TextField& field, double alpha);
    static void paintClearButton(PaintContext& context, const Rect& bounds, double alpha);
};

} // namespace platform::render
