#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextStyling.h"

namespace platform {

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class KeyboardType { Default, NumberPad, DecimalPad, PhonePad, EmailAddress, NumbersAndPunctuation };
enum class ReturnKeyType { Default, Go, Next, Done, Search, Send };

// One line of editable text. A tap takes the focus and puts the caret where it landed; the
// keyboard then types at the caret through the delegate's should-change check. A text wider
// than the field scrolls sideways while editing, so the caret stays in sight.
class TextField : public Control, public TextInput, public TextStyling<TextField> {
public:
    static constexpr const char* textDidChangeNotification = "TextFieldTextDidChangeNotification";

    static std::shared_ptr<TextField> make(Rect frame = {});
    explicit TextField(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    const Color& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const Color& color);
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }

    bool isEditing() const { return editing_; }
    // Whether a painter shows the clear button now.
    bool showsClearButton() const;
    // Where the clear button takes taps: the field's right end, full height; the painter
    // draws the button in its middle.
    static constexpr double clearButtonWidth = 29;
    Rect clearButtonRect() const;
    // The clear button's tap: the delegate may refuse, else the text goes and listeners hear.
    void clear();
    // What a painter draws: the text (dots when secure), else the placeholder.
    std::string visibleText() const;
    // Where the text goes: inside the border style's inset, left of the clear button.
    Rect textRect() const;
    // How far a text wider than textRect() is scrolled to the left: while editing, so that the
    // caret shows (the end, when the caret is there), else not at all.
    double textOffset();
    // The caret as a byte index into visibleText().
    std::size_t visibleCaretIndex() const;

    void returnKey() override;

    bool canBecomeFirstResponder() const override;
    void touchesEnded(const Touches& touches) override;
    std::string displayedText() const override { return visibleText(); }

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
    void caretDidMove() override { setNeedsDisplay(); }

private:
    std::string text_;
    std::string placeholder_;
    Color placeholderColor_ = Color::white(0.7);
    bool secure_ = false;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
    double textOffset_ = 0;
};

} // namespace platform
