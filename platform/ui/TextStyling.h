#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/TextMeasure.h"

#include <utility>

namespace platform {

// The font, colour and alignment of a view that shows text, kept in one TextStyle for the view
// and its painter alike. `Owner` is the view: a setter given the value the view already has does
// nothing; a new value asks the view for a repaint.
template <class Owner> class TextStyling {
public:
    const TextStyle& textStyle() const { return style_; }
    const Font& font() const { return style_.font; }
    void setFont(const Font& font) { change(style_.font, font); }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { change(textColor_, color); }
    TextAlignment textAlignment() const { return style_.alignment; }
    void setTextAlignment(TextAlignment alignment) { change(style_.alignment, alignment); }

protected:
    explicit TextStyling(TextStyle style) : style_(std::move(style)) {}
    ~TextStyling() = default;

    // Sets one of the view's visual values; true when it changed (and a repaint was asked for).
    template <class T> bool change(T& value, const T& changed) {
        if (value == changed)
            return false;
        value = changed;
        static_cast<Owner*>(this)->setNeedsDisplay();
        return true;
    }

    TextStyle style_;
    Color textColor_ = Color::black();
};

} // namespace platform
