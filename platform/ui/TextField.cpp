#include "platform/ui/TextField.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Keyboard.h"

#include <algorithm>
#include <iterator>

namespace platform {

std::shared_ptr<TextField> TextField::make(Rect frame) {
    return std::make_shared<TextField>(frame);
}

// One line, never wrapped.
TextField::TextField(Rect frame)
    : Control(frame), TextStyling({Font::systemFont(17), LineBreakMode::Clip, 1, TextAlignment::Left}) {}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setPlaceholderColor(const Color& color) {
    placeholderColor_ = color;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    setNeedsDisplay();
}

bool TextField::showsClearButton() const {
    if (text_.empty()) {
        return false;
    }
    switch (clearButtonMode_) {
    case TextFieldViewMode::Always:
        return true;
    case TextFieldViewMode::WhileEditing:
        return editing_;
    case TextFieldViewMode::UnlessEditing:
        return !editing_;
    case TextFieldViewMode::Never:
        break;
    }
    return false;
}

std::string TextField::visibleText() const {
    if (text_.empty()) {
        return placeholder_;
    }
    if (!secure_) {
        return text_;
    }
    std::string dots;
    for (std::size_t i = 0; i < TextRange::lengthOf(text_); ++i) {
        dots += "•";
    }
    return dots;
}

Rect TextField::clearButtonRect() const {
    const Rect area = bounds();
    return {area.maxX() - clearButtonWidth, area.y(), clearButtonWidth, area.height()};
}

void TextField::clear() {
    auto keep = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) {
        return;
    }
    setText("");
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    NotificationCenter::defaultCenter().post(textDidChangeNotification, Value(), Value(), this);
}

namespace {

// One line holds no line break: pasted or injected ones become blanks, as the phone's fields do
// ("\r\n" is one break).
std::string oneLine(const std::string& text) {
    static const std::string breaks[] = {"\r\n", "\n", "\r", "\u2028", "\u2029"};
    std::string line;
    for (std::size_t i = 0; i < text.size();) {
        const auto* found =
            std::find_if(std::begin(breaks), std::end(breaks), [&](const std::string& lineBreak) {
                return text.compare(i, lineBreak.size(), lineBreak) == 0;
            });
        if (found != std::end(breaks)) {
            line += ' ';
            i += found->size();
        } else {
            line += text[i++];
        }
    }
    return line;
}

} // namespace

void TextField::replaceText(TextRange range, const std::string& typed) {
    auto keep = shared_from_this();
    const std::string replacement = oneLine(typed);
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) {
        return;
    }
    setText(TextRange::replace(text_, range, replacement));
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    NotificationCenter::defaultCenter().post(textDidChangeNotification, Value(), Value(), this);
}

void TextField::returnKey() {
    auto keep = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this)) {
        return;
    }
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
}

bool TextField::canBecomeFirstResponder() const {
    return isEnabled();
}

bool TextField::shouldBecomeFirstResponder() {
    auto d = delegate();
    return !d || d->textFieldShouldBeginEditing(*this);
}

bool TextField::shouldResignFirstResponder() {
    auto d = delegate();
    return !d || d->textFieldShouldEndEditing(*this);
}

void TextField::didBecomeFirstResponder() {
    auto keep = shared_from_this();
    editing_ = true;
    setNeedsDisplay();
    if (auto d = delegate()) {
        d->textFieldDidBeginEditing(*this);
    }
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    Keyboard::show();
}

void TextField::didResignFirstResponder(bool switching) {
    auto keep = shared_from_this();
    editing_ = false;
    setNeedsDisplay();
    if (auto d = delegate()) {
        d->textFieldDidEndEditing(*this);
    }
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    if (!switching) {
        Keyboard::hide();
    }
}

void TextField::touchesEnded(const Touches& touches) {
    bool tracked = isTracking();
    Control::touchesEnded(touches);
    if (!tracked || !isEnabled() || touches.empty()) {
        return;
    }
    const Point at = touches.front()->locationInView(this);
    if (!bounds().contains(at)) {
        return;
    }
    if (showsClearButton() && clearButtonRect().contains(at)) {
        clear();
    }
    becomeFirstResponder();
}

} // namespace platform
