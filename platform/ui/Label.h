#pragma once

#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextStyling.h"
#include "platform/ui/View.h"

namespace platform {

// Static text. Takes no touches by default, so a tap reaches the view beneath.
class Label : public View, public TextStyling<Label> {
public:
    static std::shared_ptr<Label> make(Rect frame = {});
    explicit Label(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // 0: as many lines as fit.
    int numberOfLines() const { return style_.numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return style_.lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);

    Size sizeThatFits(Size size) const override;
    std::string displayedText() const override { return text_; }

private:
    std::string text_;
};

} // namespace platform
