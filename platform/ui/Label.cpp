/*
 * Creates a non-interactive text view, with its text style defaulting to a 17-point system font,
 * one line and tail truncation.
 */
#include "platform/ui/Label.h"

namespace platform {

std::shared_ptr<Label> Label::make(Rect frame) {
    return std::make_shared<Label>(frame);
}

Label::Label(Rect frame)
    : View(frame),
      TextStyling({Font::systemFont(17), LineBreakMode::TailTruncation, 1, TextAlignment::Left}) {
    setUserInteractionEnabled(false);
}

void Label::setText(std::string text) {
    change(text_, text);
}

void Label::setNumberOfLines(int lines) {
    // A negative count becomes 0, which means as many lines as fit.
    change(style_.numberOfLines, lines < 0 ? 0 : lines);
}

void Label::setLineBreakMode(LineBreakMode mode) {
    change(style_.lineBreakMode, mode);
}

// Measures left-aligned, whatever the label's alignment. A one-line label passes a width of 0
// instead of the offered width, while multi-line labels measure against the offered width.
Size Label::sizeThatFits(Size size) const {
    TextStyle style = style_;
    style.alignment = TextAlignment::Left;
    return TextMeasure::size(text_, style, {style_.numberOfLines == 1 ? 0 : size.width, 0});
}

} // namespace platform
