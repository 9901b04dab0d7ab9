#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupView.h"
#include "platform/ui/TextField.h"

#include <string>
#include <vector>

namespace platform {

enum class AlertViewStyle { Default, PlainTextInput, SecureTextInput };

// A centred box with a title, a message, optionally a text field, and buttons: the cancel
// button (when given) is index 0, the others follow in order.
class AlertView : public PopupView {
public:
    static std::shared_ptr<AlertView> make(std::string title, std::string message,
                                           std::weak_ptr<AlertViewDelegate> delegate,
                                           std::string cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles = {});
    AlertView() = default;
    ~AlertView() override;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle style);
    // The input field of the text-input styles (index 0); null otherwise.
    std::shared_ptr<TextField> textFieldAtIndex(int index) const;

    int addButtonWithTitle(std::string title) { return appendButtonTitle(std::move(title)); }
    int cancelButtonIndex() const { return cancelIndex_; }
    int firstOtherButtonIndex() const;

    void show();
    std::string displayedText() const override { return title_; }

protected:
    void willPresent() override;
    void didPresent() override;
    void clicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;
    void layoutPanel() override;

private:
    // With a text field the panel stands centred in the room above the keyboard, so its
    // buttons stay clear of it; without the keyboard, in the middle of the screen.
    void followKeyboard();
    void stopFollowingKeyboard();
    void keyboardMoves(double top);

    std::string title_;
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    int cancelIndex_ = -1;
    double keyboardTop_ = 0; // 0 while no keyboard stands below the panel
    std::vector<NotificationCenter::Token> keyboardObservers_;
};

} // namespace platform
