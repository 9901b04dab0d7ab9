/*
 * Runs the life of a popup. present builds one button per stored title inside the panel, sizes the
 * cover to the key window, lets the subclass lay out the panel, adds the cover to the window's top
 * layer and posts didPresent to the main run loop. A button tap reports its index through clicked
 * and then dismisses. Dismissal clears visible_, removes the view or fades it out, and posts
 * didDismiss. The visible_ flag is the state every late callback checks before it acts.
 */
#include "platform/ui/PopupView.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"

namespace platform {

// The view itself is the dim cover at 40% black; the panel clips its buttons to its own bounds.
PopupView::PopupView() : panel_(View::make()) {
    setBackgroundColor(Color::black().withAlpha(0.4));
    panel_->setBackgroundColor(Color::white(0.97));
    panel_->setClipsToBounds(true);
}

void PopupView::setButtonTitles(std::vector<std::string> titles) {
    titles_ = std::move(titles);
}

// Returns the new button's index, which equals the count before the append: with two titles, the
// third title gets index 2.
int PopupView::appendButtonTitle(std::string title) {
    titles_.push_back(std::move(title));
    return numberOfButtons() - 1;
}

// Out of range gives an empty title instead of failing.
std::string PopupView::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? titles_[static_cast<std::size_t>(index)] : std::string();
}

// Counts buttons_, not titles_. Titles appended after present have no button until the next
// present, and before any present every index gives null.
std::shared_ptr<Button> PopupView::buttonAtIndex(int index) const {
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(index)]
                                                                   : nullptr;
}

// Rebuilding from scratch on each present keeps the buttons in step with titles changed since the
// last one. Each button's tag holds its index, which buttonTapped reads back.
void PopupView::buildButtons() {
    for (const auto& button : buttons_) {
        button->removeFromSuperview();
    }
    buttons_.clear();
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        auto button = Button::make(ButtonType::System);
        button->setTitle(titles_[i]);
        button->setTitleColor(Color::systemBlue());
        button->setBackgroundColor(Color::white());
        button->setTag(static_cast<int>(i));
        // The target holds the popup weakly, so a button kept alive elsewhere does not keep the
        // popup alive, and a tap after the popup is gone does nothing.
        std::weak_ptr<View> weak = weak_from_this();
        button->addTarget(
            [weak](Button& tapped) {
                if (auto self = std::static_pointer_cast<PopupView>(weak.lock())) {
                    self->buttonTapped(tapped);
                }
            },
            ControlEvent::TouchUpInside);
        panel_->addSubview(button);
        buttons_.push_back(button);
    }
}

// Returns false only when there is no key window. A second call while visible returns true without
// rebuilding anything.
bool PopupView::present() {
    auto window = Window::keyWindow();
    if (!window) {
        log("ui: no key window to show an alert in");
        return false;
    }
    if (visible_) {
        return true;
    }
    // The panel is added once and stays a subview across presentations.
    if (!panel_->superview()) {
        addSubview(panel_);
    }
    buildButtons();
    // The frame is set to the window's bounds before layoutPanel, because the panel is placed
    // within those bounds.
    setFrame(window->bounds());
    layoutPanel();
    willPresent();
    visible_ = true;
    // Shown again while it still faded out.
    setAlpha(1);
    // Added last, so it lies above the views already in the top layer. shared_from_this requires
    // the popup to be owned by a shared_ptr.
    window->topLayer()->addSubview(shared_from_this());
    std::weak_ptr<View> weak = weak_from_this();
    // didPresent runs on a later turn of the main loop. It is skipped if the popup was dismissed
    // or destroyed in between.
    RunLoop::main().post([weak] {
        if (auto self = std::static_pointer_cast<PopupView>(weak.lock()); self && self->visible_) {
            self->didPresent();
        }
    });
    return true;
}

// Walks the top layer from the last-added subview down. If the view itself or one of its ancestors
// comes first, nothing visible lies above it. A popup that is fading out has visible_ false and is
// passed over.
bool PopupView::covers(const View& view) {
    Window* window = view.window();
    if (!window) {
        return false;
    }
    // From the top down to the view's own place: a screen's view is under the whole top layer.
    const auto shown = window->topLayer()->subviews();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        if (it->get() == &view || view.isDescendantOf(it->get())) {
            return false;
        }
        if (auto* popup = dynamic_cast<const PopupView*>(it->get()); popup && popup->isVisible()) {
            return true;
        }
    }
    return false;
}

void PopupView::buttonTapped(Button& button) {
    // keep holds the popup alive through clicked and the dismissal, either of which may drop the
    // last outside reference.
    auto keep = shared_from_this();
    int index = button.tag();
    clicked(index);
    dismissWithClickedButtonIndex(index, true);
}

void PopupView::dismissWithClickedButtonIndex(int index, bool animated) {
    // Calls after the first do nothing, so willDismiss and didDismiss run once per presentation.
    if (!visible_) {
        return;
    }
    auto keep = shared_from_this();
    willDismiss(index);
    visible_ = false;
    leave(animated);
    // The posted task owns a reference, so didDismiss still runs even if every other owner lets go
    // in the meantime.
    RunLoop::main().post([keep, index] { static_cast<PopupView&>(*keep).didDismiss(index); });
}

void PopupView::leave(bool animated) {
    Window* window = this->window();
    // Without animation, or once the view is out of any window, removal is immediate.
    if (!animated || !window) {
        removeFromSuperview();
        return;
    }
    window->coverWhileLeaving(*this, leaveSeconds);
    auto self = std::static_pointer_cast<PopupView>(shared_from_this());
    std::weak_ptr<PopupView> weak = self;
    // The fade block holds a strong reference; the completion holds only a weak one. The
    // completion removes the view only if it is still hidden, so a present during the fade, which
    // restores visible_ and alpha, keeps it on screen.
    View::animate(
        leaveSeconds, [self] { self->setAlpha(0); },
        [weak](bool) {
            if (auto gone = weak.lock(); gone && !gone->visible_) {
                gone->removeFromSuperview();
            }
        });
}

} // namespace platform
