#include "platform/ui/TextView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextBoundaries.h"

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

// The caret goes to the end, as on the phone when code sets the text.
void TextView::setText(std::string text) {
    verticalCaret_ = std::string::npos;
    caretAtLineEnd_ = false;
    const bool changed = change(text_, TextMeasure::validText(text));
    if (caret_ != text_.size()) {
        caret_ = text_.size();
        setNeedsDisplay();
    }
    if (changed)
        keepWithinText();
}

// A text that is not scrolled needs its lines only once it scrolls; one that is must stay
// within its new end.
void TextView::keepWithinText() {
    if (contentOffset().y > minimumOffset().y && !isDragging()) {
        updateContentSize();
        scrollRectToVisible(bounds(), false);
    }
}

const TextLines& TextView::lines() {
    lines_.update(text_, textStyle(), lineWidth());
    return lines_;
}

void TextView::updateContentSize() {
    setContentSize({bounds().width(), lines().height() + 2 * insetTop});
}

void TextView::scrollToCaret() {
    updateContentSize();
    // The inset above the first line and below the last shows too.
    const std::size_t number = caretLine();
    const TextLines::Line& line = lines_.lines()[number];
    const double top = number == 0 ? 0 : insetTop + line.top;
    const double bottom = insetTop + line.bottom + (number + 1 == lines_.lines().size() ? insetTop : 0);
    scrollRectToVisible({0, top, bounds().width(), bottom - top}, false);
}

void TextView::caretDidMove() {
    caretAtLineEnd_ = caret_ == lineEndPlaced_;
    lineEndPlaced_ = std::string::npos;
    setNeedsDisplay();
    scrollToCaret();
}

std::size_t TextView::caretLine() {
    const TextLines& all = lines();
    const std::size_t number = all.lineNumberOf(caret_);
    return caretAtLineEnd_ && number > 0 && all.lines()[number].start == caret_ ? number - 1 : number;
}

std::size_t TextView::endOfLine(std::size_t number) {
    const auto& all = lines().lines();
    const std::size_t end = lines_.lineEnd(number);
    if (number + 1 < all.size() && end == all[number + 1].start)
        lineEndPlaced_ = end;
    return end;
}

std::size_t TextView::caretIndexInLine(std::size_t number, double x) {
    const auto& all = lines().lines();
    const std::size_t start = all[number].start;
    const std::size_t end = number + 1 < all.size() ? all[number + 1].start : text_.size();
    const std::size_t index =
        start + TextMeasure::caretIndexNear(text_.substr(start, end - start), x, textStyle(), lineWidth());
    // The end of a wrapped line is the next line's start, where the caret would stand on the next
    // line: it stays before the blank or line break the line ends with.
    if (number + 1 < all.size() && index >= end)
        return endOfLine(number);
    return index;
}

std::size_t TextView::caretIndexAt(Point location) {
    lineEndPlaced_ = std::string::npos;
    const TextLines& all = lines();
    return caretIndexInLine(all.lineNumberAt(location.y - insetTop), location.x - insetSide);
}

std::size_t TextView::caretIndexFor(CaretMove move) {
    lineEndPlaced_ = std::string::npos;
    const TextLines& all = lines();
    const std::size_t number = caretLine();
    const std::size_t start = all.lines()[number].start;
    switch (move) {
    case CaretMove::LineStart:
        return start;
    case CaretMove::LineEnd:
        return endOfLine(number);
    case CaretMove::Up:
    case CaretMove::Down:
        break;
    case CaretMove::Left:
    case CaretMove::Right:
        return caret_;
    }
    if (caret_ != verticalCaret_) {
        const std::size_t end =
            number + 1 < all.lines().size() ? all.lines()[number + 1].start : text_.size();
        verticalX_ = TextMeasure::caretOffset(text_.substr(start, end - start), caret_ - start, textStyle(),
                                              lineWidth());
    }
    const bool up = move == CaretMove::Up;
    // Past the first line up is the text's start, past the last down is its end.
    if (up && number == 0)
        verticalCaret_ = 0;
    else if (!up && number + 1 == all.lines().size())
        verticalCaret_ = text_.size();
    else
        verticalCaret_ = caretIndexInLine(up ? number - 1 : number + 1, verticalX_);
    return verticalCaret_;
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

void TextView::replaceText(std::size_t from, std::size_t to, const std::string& typed) {
    auto keep = shared_from_this();
    const std::string replacement = TextMeasure::validText(typed);
    keepToCharacters(from, to);
    if (auto d = delegate();
        d && !d->shouldChangeTextInRange(*this, TextBoundaries::utf16Range(text_, from, to), replacement)) {
        return;
    }
    // The delegate may have changed the text while it was asked.
    keepToCharacters(from, to);
    text_.replace(from, to - from, replacement);
    setCaret(TextBoundaries::atOrAfter(text_, from + replacement.size()));
    verticalCaret_ = std::string::npos;
    caretAtLineEnd_ = false;
    setNeedsDisplay();
    keepWithinText();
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
    if (!editable_ || touches.empty())
        return;
    const Point at = touches.front()->locationInView(this);
    if (bounds().contains(at))
        focusAt(at);
}

} // namespace platform
