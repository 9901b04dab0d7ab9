#include "platform/ui/TextView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Keyboard.h"

namespace platform {

std::shared_ptr<TextView> TextView::make(Rect frame) {
    return std::make_shared<TextView>(frame);
}

TextView::TextView(Rect frame) : ScrollView(frame) {
    setBackgroundColor(Color::white());
}

void TextView::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

void TextView::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void TextView::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextView::replaceText(TextRange range, const std::string& replacement) {
    auto keep = shared_from_this();
    if (auto d = delegate(); d && !d->shouldChangeTextInRange(*this, range, replacement)) {
        return;
    }
    setText(TextRange::replace(text_, range, replacement));
    if (auto d = delegate()) {
        d->textViewDidChange(*this);
    }
    NotificationCenter::defaultCenter().post(textDidChangeNotification, Value(), Value(), this);
}

bool TextView::shouldBecomeFirstResponder() {
    auto d = delegate();
    return !d || d->textViewShouldBeginEditing(*this);
}

bool TextView::shouldResignFirstResponder() {
    auto d = delegate();
    return !d || d->textViewShouldEndEditing(*this);
}

void TextView::didBecomeFirstResponder() {
    auto keep = shared_from_this();
    editing_ = true;
    if (auto d = delegate()) {
        d->textViewDidBeginEditing(*this);
    }
    Keyboard::show();
}

void TextView::didResignFirstResponder(bool switching) {
    auto keep = shared_from_this();
    editing_ = false;
    if (auto d = delegate()) {
        d->textViewDidEndEditing(*this);
    }
    if (!switching) {
        Keyboard::hide();
    }
}

void TextView::touchesEnded(const Touches& touches) {
    if (editable_ && !touches.empty() && bounds().contains(touches.front()->locationInView(this))) {
        becomeFirstResponder();
    }
}

} // namespace platform
