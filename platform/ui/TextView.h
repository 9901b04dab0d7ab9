#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextStyling.h"
#include "platform/ui/TextViewDelegate.h"

namespace platform {

// Several lines of editable text.
class TextView : public ScrollView, public TextInput, public TextStyling<TextView> {
public:
    static constexpr const char* textDidChangeNotification = "TextViewTextDidChangeNotification";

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

protected:
    bool shouldBecomeFirstResponder() override;
    bool shouldResignFirstResponder() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder(bool switching) override;

    const std::string& inputText() const override { return text_; }
    void replaceText(TextRange range, const std::string& replacement) override;

private:
    std::string text_;
    bool editable_ = true;
    bool editing_ = false;
    std::weak_ptr<TextViewDelegate> delegate_;
};

} // namespace platform
