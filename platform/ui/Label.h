#pragma once

#include "platform/ui/TextMeasure.h"
#include "platform/ui/View.h"

namespace platform {

// Static text. Takes no touches by default, so a tap reaches the view beneath.
class Label : public View {
public:
    static std::shared_ptr<Label> make(Rect frame = {});
    explicit Label(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const Font& font() const { return style_.font; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return style_.alignment; }
    void setTextAlignment(TextAlignment alignment);
    // 0: as many lines as fit.
    int numberOfLines() const { return style_.numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return style_.lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    const TextStyle& textStyle() const { return style_; }

    Size sizeThatFits(Size size) const override;
    std::string displayedText() const override { return text_; }

private:
    std::string text_;
    TextStyle style_{Font::systemFont(17), LineBreakMode::TailTruncation, 1, TextAlignment::Left};
    Color textColor_ = Color::black();
};

} // namespace platform
