#include "platform/ui/TextView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Keyboard.h"

#include <algorithm>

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
    // A text that is not scrolled needs its lines only once it scrolls; one that is must stay
    // within its new end.
    if (change(text_, text) && contentOffset().y > minimumOffset().y && !isDragging()) {
        updateContentSize();
        scrollRectToVisible(bounds(), false);
    }
}

const TextLines& TextView::lines() {
    lines_.update(text_, textStyle(), bounds().width() - 2 * insetSide);
    return lines_;
}

void TextView::updateContentSize() {
    setContentSize({bounds().width(), lines().height() + 2 * insetTop});
}

void TextView::scrollToCaret() {
    updateContentSize();
    // The caret stands after the text, on its last line; the inset below it shows too.
    const TextLines::Line& line = lines_.lines().back();
    scrollRectToVisible({0, insetTop + line.top, bounds().width(), line.bottom - line.top + insetTop}, false);
}

void TextView::boundsSizeDidChange() {
    ScrollView::boundsSizeDidChange();
    if (contentSize().height > 0) {
        updateContentSize();
        // A taller box, or wider lines, may leave the offset past the text's new end; an offset
        // still inside is left alone, and with it any scroll under way.
        const double end = maximumOffset().y;
        if (!isDragging() && contentOffset().y > end)
            setContentOffset({contentOffset().x, end}, false);
    }
}

bool TextView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    if (&recognizer == panGestureRecognizer().get())
        updateContentSize();
    return ScrollView::gestureRecognizerShouldBegin(recognizer);
}

bool TextView::scrollWheel(double notches, Point) {
    updateContentSize();
    if (!isScrollEnabled() || !canScrollVertically())
        return false;
    const TextLines::Line& line = lines_.lines().front();
    Point offset = contentOffset();
    offset.y =
        std::clamp(offset.y + notches * (line.bottom - line.top), minimumOffset().y, maximumOffset().y);
    setContentOffset(offset);
    return true;
}

void TextView::replaceText(TextRange range, const std::string& replacement) {
    auto keep = shared_from_this();
    if (auto d = delegate(); d && !d->shouldChangeTextInRange(*this, range, replacement)) {
        return;
    }
    setText(TextRange::replace(text_, range, replacement));
    scrollToCaret();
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
    scrollToCaret();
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
