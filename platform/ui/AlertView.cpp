/*
 * Centred alert box built on PopupView. make puts the cancel title at index 0 and the other titles
 * after it. setAlertViewStyle adds or drops a single text field, and layoutPanel stacks the title,
 * message, field and buttons in a 270-point panel. With a field, didPresent subscribes to keyboard
 * show and hide notices; each notice stores the keyboard's top in the alert's coordinates and lays
 * the panel out again inside an animation. Delegate calls go through a weak pointer and are
 * skipped once the delegate is gone.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Keyboard.h"

#include <algorithm>

namespace platform {

namespace {
constexpr double panelWidth = 270;
constexpr double padding = 15;
constexpr double buttonHeight = 44;
// The status bar's share at the top, which a risen panel leaves free.
constexpr double statusBarHeight = 20;
} // namespace

AlertView::~AlertView() {
    // Removes any keyboard observers still registered when the alert is destroyed while showing.
    stopFollowingKeyboard();
}

std::shared_ptr<AlertView> AlertView::make(std::string title, std::string message,
                                           std::weak_ptr<AlertViewDelegate> delegate,
                                           std::string cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles) {
    auto alert = std::make_shared<AlertView>();
    alert->title_ = std::move(title);
    alert->message_ = std::move(message);
    alert->delegate_ = std::move(delegate);
    if (!cancelButtonTitle.empty()) {
        alert->cancelIndex_ = alert->appendButtonTitle(std::move(cancelButtonTitle));
    }
    for (auto& other : otherButtonTitles) {
        alert->appendButtonTitle(std::move(other));
    }
    return alert;
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
    style_ = style;
    if (style == AlertViewStyle::Default) {
        // Back to Default forgets the field, so textFieldAtIndex(0) then returns null.
        field_.reset();
        return;
    }
    // Switching between the two input styles keeps the same field and its text; only secure entry
    // changes.
    if (!field_) {
        field_ = TextField::make();
        field_->setBorderStyle(TextBorderStyle::Line);
        field_->setFont(Font::systemFont(13));
        field_->setBackgroundColor(Color::white());
    }
    field_->setSecureTextEntry(style == AlertViewStyle::SecureTextInput);
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const {
    return index == 0 ? field_ : nullptr;
}

int AlertView::firstOtherButtonIndex() const {
    // With the cancel button at 0 the first other button is 1, otherwise 0. It is -1 when no
    // button has that index: a lone cancel button gives first = 1 with one button, so -1.
    int first = cancelIndex_ == 0 ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

void AlertView::show() {
    present();
}

void AlertView::layoutPanel() {
    double textWidth = panelWidth - 2 * padding;
    if (!titleLabel_) {
        titleLabel_ = Label::make();
        titleLabel_->setFont(Font::boldSystemFont(17));
        titleLabel_->setTextAlignment(TextAlignment::Center);
        titleLabel_->setNumberOfLines(0);
        messageLabel_ = Label::make();
        messageLabel_->setFont(Font::systemFont(13));
        messageLabel_->setTextAlignment(TextAlignment::Center);
        messageLabel_->setNumberOfLines(0);
        panel()->addSubview(titleLabel_);
        panel()->addSubview(messageLabel_);
    }
    titleLabel_->setText(title_);
    messageLabel_->setText(message_);
    double y = padding + 5;
    // Measured against the 240-point text width; an empty title measures 0 high and the 5-point
    // gap after it is dropped.
    Size title = titleLabel_->sizeThatFits({textWidth, 0});
    titleLabel_->setFrame({padding, y, textWidth, title.height});
    y += title.height + (title.height > 0 ? 5 : 0);
    Size message = messageLabel_->sizeThatFits({textWidth, 0});
    messageLabel_->setFrame({padding, y, textWidth, message.height});
    y += message.height + padding;
    if (field_) {
        field_->setFrame({padding, y, textWidth, 30});
        panel()->addSubview(field_);
        y += 30 + padding;
    }
    const auto& all = buttons();
    // Exactly two buttons share one row at half width each, the left one 0.5 narrower to leave a
    // divider; any other count gives one full-width row per button.
    bool sideBySide = all.size() == 2;
    for (std::size_t i = 0; i < all.size(); ++i) {
        Rect frame =
            sideBySide ? Rect{i * panelWidth / 2, y, panelWidth / 2 - (i == 0 ? 0.5 : 0), buttonHeight}
                       : Rect{0, y + static_cast<double>(i) * (buttonHeight + 0.5), panelWidth, buttonHeight};
        all[i]->setFrame(frame);
    }
    double rows = sideBySide ? 1 : static_cast<double>(all.size());
    // Example: a title 20 high, a message 16 high, no field and two buttons give y = 20 + 25 + 31
    // = 76, so height = 76 + 44.5 = 120.5.
    double height = y + rows * (buttonHeight + 0.5);
    Rect area = bounds();
    double top = (area.height() - height) / 2;
    if (keyboardTop_ > 0) {
        // The panel is centred in the room above the keyboard, but its top never comes above 20,
        // or above the screen-centred top if that is higher still. With a keyboard top of 264 and
        // a height of 120.5, (264 − 120.5) / 2 = 71.75 is used; with a height of 250 the panel
        // sits at 20.
        top = std::max((keyboardTop_ - height) / 2, std::min(statusBarHeight, top));
    }
    panel()->setFrame({(area.width() - panelWidth) / 2, top, panelWidth, height});
    panel()->setCornerRadius(12);
}

void AlertView::willPresent() {
    if (auto d = delegate()) {
        d->willPresentAlertView(*this);
    }
}

void AlertView::followKeyboard() {
    // The alert listens only when it has a field, and registers only once while already listening.
    if (!field_ || !keyboardObservers_.empty()) {
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    // Show notices give the keyboard's final top, converted from window coordinates into the
    // alert's; hide notices give 0, which means no keyboard.
    auto moved = [weak](bool shown) {
        return [weak, shown](const Notification& notice) {
            if (auto self = std::static_pointer_cast<AlertView>(weak.lock())) {
                self->keyboardMoves(
                    shown ? self->convertPointFromWindow(Keyboard::frameEnd(notice.userInfo).origin).y : 0);
            }
        };
    };
    auto& centre = NotificationCenter::defaultCenter();
    keyboardObservers_ = {centre.addObserver(Keyboard::willShowNotification, moved(true), weak),
                          centre.addObserver(Keyboard::willHideNotification, moved(false), weak)};
}

void AlertView::stopFollowingKeyboard() {
    for (auto token : keyboardObservers_) {
        NotificationCenter::defaultCenter().removeObserver(token);
    }
    keyboardObservers_.clear();
}

void AlertView::keyboardMoves(double top) {
    // An unchanged top neither lays the panel out again nor starts a new animation.
    if (top == keyboardTop_) {
        return;
    }
    keyboardTop_ = top;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // The layout runs inside View::animate, so the panel moves over the keyboard's animation
    // duration.
    View::animate(Keyboard::animationDuration, [self] { self->layoutPanel(); });
}

void AlertView::didPresent() {
    if (field_) {
        // Listening starts before focusing, so a keyboard show notice caused by the focus is
        // already heard.
        followKeyboard();
        field_->becomeFirstResponder();
    }
    if (auto d = delegate()) {
        d->didPresentAlertView(*this);
    }
}

void AlertView::clicked(int index) {
    if (auto d = delegate()) {
        d->clickedButtonAtIndex(*this, index);
    }
}

void AlertView::willDismiss(int index) {
    // It fades where it stands, and comes back in the middle if shown again.
    stopFollowingKeyboard();
    // Observers are removed before the field gives up focus, so the keyboard's hide notice cannot
    // move the fading panel.
    keyboardTop_ = 0;
    if (field_ && field_->isFirstResponder()) {
        field_->resignFirstResponder();
    }
    if (auto d = delegate()) {
        d->willDismissWithButtonIndex(*this, index);
    }
}

void AlertView::didDismiss(int index) {
    if (auto d = delegate()) {
        d->didDismissWithButtonIndex(*this, index);
    }
}

} // namespace platform
