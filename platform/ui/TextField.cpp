/*
 * Implements a single-line editable text field on top of Control and TextInput, sharing caret_
 * with TextInput as a byte index into text_. Typing reaches replaceText(), which turns line breaks
 * into blanks, snaps the range to character boundaries, asks the delegate with a UTF-16 range,
 * edits, moves the caret, then sends EditingChanged and posts textDidChangeNotification. Focus
 * hooks flip editing_, tell the delegate, send the editing actions and show or hide the keyboard.
 * visibleText(), textRect(), textOffset() and visibleCaretIndex() map the stored text and caret to
 * what a painter draws, and caretIndexAt() maps a tap back. Methods that call out hold a shared
 * owner, so the field must live in a shared_ptr, as make() provides.
 */
#include "platform/ui/TextField.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextBoundaries.h"

#include <algorithm>
#include <iterator>

namespace platform {

std::shared_ptr<TextField> TextField::make(Rect frame) {
    return std::make_shared<TextField>(frame);
}

// One line, never wrapped.
TextField::TextField(Rect frame)
    : Control(frame), TextStyling({Font::systemFont(17), LineBreakMode::Clip, 1, TextAlignment::Left}) {}

// The caret goes to the end, as on the phone when code sets the text.
void TextField::setText(std::string text) {
    // The end is always a boundary, so caret_ is set directly. Setting text from code sends no
    // EditingChanged action and no notification.
    text_ = TextMeasure::validText(text);
    caret_ = text_.size();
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
        // Never, and an empty text in any mode, show no button.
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
    // Each dot is the three-byte UTF-8 "•", so byte positions in the shown text are three times
    // the dot count; visibleCaretIndex() and caretIndexAt() rely on that.
    for (std::size_t i = 0; i < TextRange::lengthOf(text_); ++i) {
        dots += "•";
    }
    return dots;
}

std::size_t TextField::visibleCaretIndex() const {
    // An empty field shows the placeholder, whose caret position is 0. For a secure "a😀" with the
    // caret at its end (byte 5), the index is 3 units × 3 = 9.
    if (text_.empty())
        return 0;
    // A dot per UTF-16 unit, three bytes each.
    return secure_ ? TextBoundaries::utf16Offset(text_, caret_) * std::string("•").size() : caret_;
}

Rect TextField::textRect() const {
    const Rect area = bounds();
    // Bordered styles inset 7 points on the left, and on the right unless the 29-point clear
    // button takes that side. A bordered 200-wide field with the button gives a text width of 164.
    const double inset = borderStyle_ == TextBorderStyle::None ? 0 : 7;
    const double right = showsClearButton() ? clearButtonWidth : inset;
    return {area.x() + inset, area.y(), std::max(0.0, area.width() - inset - right), area.height()};
}

double TextField::textOffset() {
    const std::string shown = visibleText();
    const double room = textRect().width();
    const double width = TextMeasure::lineWidth(shown, textStyle());
    // Resetting to 0 means each editing session, or a text that fits again, starts unscrolled.
    if (!editing_ || width <= room) {
        textOffset_ = 0;
        return 0;
    }
    // Scrolled as little as keeps the caret in the box, from where it stood.
    const double caret = TextMeasure::caretOffset(shown, visibleCaretIndex(), textStyle(), 0);
    // The offset keeps the caret between the box's left and right edges. With room 100, width 300
    // and offset 0, a caret at 250 gives offset 150; if the caret then moves to 120, the offset
    // becomes 120. The second clamp keeps the text from scrolling past its ends.
    textOffset_ = std::clamp(textOffset_, caret - room, caret);
    textOffset_ = std::clamp(textOffset_, 0.0, width - room);
    return textOffset_;
}

std::size_t TextField::caretIndexAt(Point location) {
    if (text_.empty())
        return 0;
    const std::string shown = visibleText();
    const Rect box = textRect();
    const double width = TextMeasure::lineWidth(shown, textStyle());
    double x = box.x();
    // A text wider than the box uses the scroll offset, which is 0 when not editing and otherwise
    // updates the stored offset. A text that fits is placed by its alignment.
    if (width > box.width())
        x -= textOffset();
    else if (textAlignment() == TextAlignment::Center)
        x += (box.width() - width) / 2;
    else if (textAlignment() == TextAlignment::Right)
        x += box.width() - width;
    const std::size_t index = TextMeasure::caretIndexNear(shown, location.x - x, textStyle(), 0);
    if (!secure_)
        return index;
    // In secure mode the index counts bytes of dots. Dividing by 3 gives UTF-16 units, which
    // byteIndex() maps into text_. A tap after the second dot of "a😀" gives 6 / 3 = 2, so byte 1.
    return TextBoundaries::byteIndex(text_, index / std::string("•").size());
}

std::size_t TextField::caretIndexFor(CaretMove move) {
    // One line: up and the line's start go to the text's start, down and the line's end to its end.
    return move == CaretMove::Up || move == CaretMove::LineStart ? 0 : text_.size();
}

Rect TextField::clearButtonRect() const {
    const Rect area = bounds();
    // Measured from the field's bounds, not from textRect(), so it covers the border inset too.
    return {area.maxX() - clearButtonWidth, area.y(), clearButtonWidth, area.height()};
}

void TextField::clear() {
    // Keeps the field alive if a delegate or action target drops its last owner during the call.
    auto keep = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) {
        return;
    }
    // Sends the same action and notification, in the same order, as a typed edit.
    setText("");
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    NotificationCenter::defaultCenter().post(textDidChangeNotification, Value(), Value(), this);
}

namespace {

// One line holds no line break: pasted or injected ones become blanks, as the phone's fields do
// ("\r\n" is one break).
std::string oneLine(const std::string& text) {
    // "\r\n" comes before "\r" because find_if takes the first match, so "a\r\nb" becomes "a b",
    // not two blanks.
    static const std::string breaks[] = {"\r\n", "\n", "\r", "\u2028", "\u2029"};
    std::string line;
    for (std::size_t i = 0; i < text.size();) {
        const auto* found =
            std::find_if(std::begin(breaks), std::end(breaks), [&](const std::string& lineBreak) {
                // Near the end, compare() sees a shorter tail that cannot match, so it never reads
                // past the string.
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

void TextField::replaceText(std::size_t from, std::size_t to, const std::string& typed) {
    auto keep = shared_from_this();
    // The delegate is shown the already-flattened string, the one that will actually be inserted.
    const std::string replacement = oneLine(TextMeasure::validText(typed));
    // Puts both ends on character boundaries with from <= to before the range goes to the delegate
    // in UTF-16 units.
    keepToCharacters(from, to);
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(
                                      *this, TextBoundaries::utf16Range(text_, from, to), replacement)) {
        return;
    }
    // The delegate may have changed the text while it was asked.
    keepToCharacters(from, to);
    text_.replace(from, to - from, replacement);
    // atOrAfter moves the caret past any character the insertion merged with; e.g. an "e" typed
    // before a combining accent puts the caret after the accent.
    setCaret(TextBoundaries::atOrAfter(text_, from + replacement.size()));
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    NotificationCenter::defaultCenter().post(textDidChangeNotification, Value(), Value(), this);
}

void TextField::returnKey() {
    auto keep = shared_from_this();
    // A delegate returning false stops EditingDidEndOnExit; focus is left as it is.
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
    // Set before the delegate call, so the delegate already sees isEditing() as true.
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
    // The keyboard is hidden only when switching is false.
    if (!switching) {
        Keyboard::hide();
    }
}

void TextField::touchesEnded(const Touches& touches) {
    // Captured before the base call, so the check reflects tracking during this touch.
    bool tracked = isTracking();
    Control::touchesEnded(touches);
    if (!tracked || !isEnabled() || touches.empty()) {
        return;
    }
    const Point at = touches.front()->locationInView(this);
    if (!bounds().contains(at)) {
        return;
    }
    // Clearing comes first, then focusAt() puts the caret at the tap in the now empty text, which
    // is 0.
    if (showsClearButton() && clearButtonRect().contains(at)) {
        clear();
    }
    focusAt(at);
}

} // namespace platform
