#include "platform/ui/Label.h"

namespace platform {

std::shared_ptr<Label> Label::make(Rect frame) {
    return std::make_shared<Label>(frame);
}

Label::Label(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void Label::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    style_.font = font;
    setNeedsDisplay();
}

void Label::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    style_.alignment = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    style_.numberOfLines = lines < 0 ? 0 : lines;
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    style_.lineBreakMode = mode;
    setNeedsDisplay();
}

Size Label::sizeThatFits(Size size) const {
    TextStyle style = style_;
    style.alignment = TextAlignment::Left;
    return TextMeasure::size(text_, style, {style_.numberOfLines == 1 ? 0 : size.width, 0});
}

} // namespace platform
