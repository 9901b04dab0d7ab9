#include "platform/ui/TextView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Keyboard.h"

namespace platform {

std::shared_ptr<TextView> TextView::make(Rect frame) {
    return std::make_shared<TextView>(frame);
}

TextView::TextView(Rect frame)
    : ScrollView(frame),
      TextStyling({Font::systemFont(12), LineBreakMode::WordWrap, 0, TextAlignment::Left}) {
    setBackgroundColor(Color::white());
}

void TextView::setText(std::string text) {
    change(text_, text);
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
