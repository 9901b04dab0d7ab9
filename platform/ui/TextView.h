#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextLines.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextStyling.h"
#include "platform/ui/TextViewDelegate.h"

namespace platform {

// Several lines of editable text. A tap puts the caret where it landed, and the keys move it. It
// scrolls as the phone's does: typing, pasting, deleting or moving the caret brings the caret's
// line into view, and a drag or the mouse wheel moves the text. Its content
// size follows the text when something needs it (an edit, a scroll, editing begins), so text put
// in by code costs no laying out until it is seen.
class TextView : public ScrollView, public TextInput, public TextStyling<TextView> {
public:
    static constexpr const char* textDidChangeNotification = "TextViewTextDidChangeNotification";

    // The phone's text inset: the text stands this far inside the view's top and bottom, and sides.
    static constexpr double insetTop = 8;
    static constexpr double insetSide = 5;

    static std::shared_ptr<TextView> make(Rect frame = {});
    explicit TextView(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    bool isEditing() const { return editing_; }

    void returnKey() override { insertText("\n"); }

    bool canBecomeFirstResponder() const override { return editable_; }
    void touchesEnded(const Touches& touches) override;
    std::string displayedText() const override { return text_; }
    // One line a notch.
    bool scrollWheel(double notches, Point location) override;
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

    // Where the text's lines stand, from the top of the text (below the inset).
    const TextLines& lines();
    // A line wrapped with no blank ends where the next begins: whether the caret at that place
    // stands at the end of the line above (put there by End, a tap past that line's end, Up or
    // Down) rather than at the start of its own.
    bool isCaretAtLineEnd() const { return caretAtLineEnd_; }

protected:
    bool shouldBecomeFirstResponder() override;
    bool shouldResignFirstResponder() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder(bool switching) override;

    const std::string& inputText() const override { return text_; }
    void replaceText(std::size_t from, std::size_t to, const std::string& replacement) override;
    bool takeFocus() override { return becomeFirstResponder(); }
    std::size_t caretIndexAt(Point location) override;
    std::size_t caretIndexFor(CaretMove move) override;
    void caretDidMove() override;
    void boundsSizeDidChange() override;

private:
    void updateContentSize();
    void keepWithinText();
    void scrollToCaret();
    double lineWidth() const { return bounds().width() - 2 * insetSide; }
    // The caret nearest to `x` points from the text's left in line `number`, kept on that line.
    std::size_t caretIndexInLine(std::size_t number, double x);
    // The end of line `number`, kept on that line.
    std::size_t endOfLine(std::size_t number);
    // The line the caret stands in.
    std::size_t caretLine();

    std::string text_;
    bool editable_ = true;
    bool editing_ = false;
    std::weak_ptr<TextViewDelegate> delegate_;
    TextLines lines_;
    // Up and Down keep to the column the caret stood in before the first of them.
    std::size_t verticalCaret_ = std::string::npos;
    double verticalX_ = 0;
    bool caretAtLineEnd_ = false;
    // Where the move under way puts the caret at a line's end.
    std::size_t lineEndPlaced_ = std::string::npos;
};

} // namespace platform
