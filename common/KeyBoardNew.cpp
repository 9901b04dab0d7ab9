/*
 * Manages a bar of previous, next and confirm buttons that rides above the keyboard for a form in
 * a scroll view. Rows are registered first with addTextFieldOrTextViewToArray. mainViewAnd then
 * collects their text fields and text views in row order, becomes their delegate, remembers the
 * scroll view and its frame, builds the buttons once and subscribes once to keyboard-will-show.
 * Editing and keyboard events move curLocation_, shrink the scroll view by the keyboard plus bar
 * height and scroll the current row into view. Confirm resigns every field, slides the bar away
 * and restores the scroll view's frame, and editing events are forwarded to boardDelegate_ while
 * it lives.
 */
#include "common/KeyBoardNew.h"

#include "common/NSStringVerification.h"
#include "common/WeakTarget.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemVersion.h"
#include "platform/ui/Window.h"

using platform::Color;
using platform::Rect;

namespace {
Rect screen() {
    return platform::Screen::main().bounds();
}

} // namespace

std::shared_ptr<KeyBoardNew> KeyBoardNew::make() {
    return std::make_shared<KeyBoardNew>();
}

// Starts just below the screen's bottom edge with zero height; mainViewAnd gives it barHeight.
KeyBoardNew::KeyBoardNew() : View({0, screen().size.height, screen().size.width, 0}) {
    setBackgroundColor(Color::white());
}

KeyBoardNew::~KeyBoardNew() {
    // 0 means no observer was registered; only mainViewAnd sets it.
    if (keyboardObserver_ != 0) {
        platform::NotificationCenter::defaultCenter().removeObserver(keyboardObserver_);
    }
}

std::shared_ptr<KeyBoardNew> KeyBoardNew::self() {
    return std::static_pointer_cast<KeyBoardNew>(shared_from_this());
}

// Null rows are skipped; the order of calls is the order that Previous and Next walk.
void KeyBoardNew::addTextFieldOrTextViewToArray(const std::shared_ptr<platform::View>& row) {
    if (row) {
        marrTextFieldAndTextView_.push_back(row);
    }
}

void KeyBoardNew::mainViewAnd(const std::shared_ptr<platform::View>& scrollView) {
    // Rebuilt from all registered rows on each call. When the view given is not a scroll view, no
    // fields are collected and the old scroll view stays.
    marrTfAndTv_.clear();
    if (auto scroll = std::dynamic_pointer_cast<platform::ScrollView>(scrollView)) {
        // Only direct subviews of a row are fields of the form.
        for (const auto& row : marrTextFieldAndTextView_) {
            for (const auto& subview : row->subviews()) {
                if (auto field = std::dynamic_pointer_cast<platform::TextField>(subview)) {
                    field->setDelegate(self());
                    marrTfAndTv_.push_back(field);
                } else if (auto text = std::dynamic_pointer_cast<platform::TextView>(subview)) {
                    text->setDelegate(self());
                    marrTfAndTv_.push_back(text);
                }
            }
        }
        slvBase_ = scroll;
        oldFrame_ = scroll->frame();
    }
    // Parks the bar off-screen at full bar height whether or not a scroll view was given.
    setFrame({0, screen().size.height, screen().size.width, barHeight});
    addBarButtons();
    // Subscribes once per bar. The closure holds only a weak pointer, so the bar can still be
    // destroyed, and its destructor removes the observer.
    if (keyboardObserver_ == 0) {
        std::weak_ptr<KeyBoardNew> weakSelf = self();
        keyboardObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
            platform::Keyboard::willShowNotification,
            [weakSelf](const platform::Notification& notice) {
                if (auto manager = weakSelf.lock()) {
                    manager->showKeyboard(notice);
                }
            },
            weakSelf);
    }
}

void KeyBoardNew::addBarButtons() {
    // Buttons are made on the first call only, so repeated mainViewAnd calls add no duplicates.
    if (btnConfirm_) {
        return;
    }
    const double width = screen().size.width;
    btnConfirm_ = platform::Button::make(platform::ButtonType::Custom, {width - 70, 0, 60, barHeight});
    btnConfirm_->setBackgroundColor(Color::clear());
    btnConfirm_->setTitle("确认");
    btnConfirm_->titleLabel()->setFont(platform::Font::systemFont(16));
    btnConfirm_->setTitleColor(Color::systemBlue());
    btnConfirm_->setTag(ConfirmTag);

    auto arrow = [](Rect frame, const char* image, int tag) {
        auto button = platform::Button::make(platform::ButtonType::Custom, frame);
        button->setImage(platform::Image::named(image));
        button->imageView()->setContentMode(platform::ContentMode::ScaleAspectFit);
        button->titleLabel()->setFont(platform::Font::systemFont(13));
        button->setTitleColor(Color::systemBlue());
        button->setTag(tag);
        return button;
    };
    btnLeft_ = arrow({10, 0, 50, barHeight}, "S_jian2", PreviousTag);
    // Next starts 10 points after Previous, at x 70.
    btnRight_ = arrow({btnLeft_->frame().maxX() + 10, 0, 50, barHeight}, "S_jian1", NextTag);

    for (const auto& button : {btnConfirm_, btnLeft_, btnRight_}) {
        addWeakTarget(*button, self(), &KeyBoardNew::clickKeyboard);
        addSubview(button);
    }
}

void KeyBoardNew::beganEditing(const platform::View& field) {
    for (std::size_t i = 0; i < marrTfAndTv_.size(); ++i) {
        // Matched by identity; a field not in the list leaves curLocation_ and rectNew_ unchanged.
        if (marrTfAndTv_[i].get() == &field) {
            curLocation_ = static_cast<int>(i);
            // The field's frame taken in its own coordinates, as the forms have always scrolled.
            rectNew_ = field.convertRect(field.frame(), slvBase_.get());
        }
    }
    isCrisis();
    if (slvBase_) {
        slvBase_->scrollRectToVisible(rectNew_, true);
    }
}

void KeyBoardNew::isCrisis() {
    if (!btnLeft_ || !btnRight_) {
        return;
    }
    const int count = static_cast<int>(marrTfAndTv_.size());
    // Previous is disabled on the first field and Next on the last; with one field, both are.
    btnLeft_->setUserInteractionEnabled(curLocation_ != 0);
    btnRight_->setUserInteractionEnabled(curLocation_ != count - 1);
}

void KeyBoardNew::showKeyboard(const platform::Notification& notice) {
    // A form without rows, or a row index past them, has nothing to keep in sight.
    if (!slvBase_ || curLocation_ < 0 || curLocation_ >= static_cast<int>(marrTextFieldAndTextView_.size())) {
        return;
    }
    keybaordRect_ = platform::Keyboard::frameEnd(notice.userInfo);
    // Systems before 7.0 lift the bar another 20 points.
    const double statusShift = platform::SystemVersion::number() < 7.0 ? 20 : 0;
    // Example: a 216-point keyboard on a 568-point screen puts the bar's top at 352 minus
    // barHeight, and the scroll view loses 216 plus barHeight.
    const double covered = keybaordRect_.size.height + barHeight;
    setFrame({0, screen().size.height - covered - statusShift, screen().size.width, barHeight});
    Rect visible = oldFrame_;
    // Cut from the frame saved in mainViewAnd, not the current one, so a repeated notification
    // does not shrink it twice.
    visible.size.height -= covered;
    slvBase_->setFrame(visible);
    slvBase_->scrollRectToVisible(marrTextFieldAndTextView_[static_cast<std::size_t>(curLocation_)]->frame(),
                                  true);
}

void KeyBoardNew::abdonResign() {
    // The bar slides down with the keyboard; a second click on its buttons meanwhile reaches
    // nothing under them.
    if (platform::Window* shown = window()) {
        shown->coverWhileLeaving(*this, closeSeconds);
    }
    for (const auto& field : marrTfAndTv_) {
        field->resignFirstResponder();
    }
    // Copied into the animation block, whose shared pointers keep the bar and scroll view alive
    // until it runs.
    auto bar = self();
    auto scroll = slvBase_;
    const Rect restored = oldFrame_;
    View::animate(closeSeconds, [bar, scroll, restored] {
        Rect frame = bar->frame();
        frame.origin.y = screen().size.height;
        bar->setFrame(frame);
        if (scroll) {
            scroll->setFrame(restored);
        }
    });
}

void KeyBoardNew::step(int by) {
    // The focused field wins over curLocation_, since focus may have moved by a tap.
    for (std::size_t i = 0; i < marrTfAndTv_.size(); ++i) {
        if (marrTfAndTv_[i]->isFirstResponder()) {
            curLocation_ = static_cast<int>(i);
        }
    }
    const int next = curLocation_ + by;
    // At either end, nothing moves and the buttons keep their state.
    if (next < 0 || next >= static_cast<int>(marrTfAndTv_.size())) {
        return;
    }
    curLocation_ = next;
    marrTfAndTv_[static_cast<std::size_t>(next)]->becomeFirstResponder();
    isCrisis();
}

void KeyBoardNew::clickKeyboard(platform::Button& sender) {
    // The tags set in addBarButtons pick the action; any other tag is ignored.
    switch (sender.tag()) {
    case ConfirmTag:
        abdonResign();
        break;
    case PreviousTag:
        step(-1);
        break;
    case NextTag:
        step(1);
        break;
    default:
        break;
    }
}

void KeyBoardNew::textFieldDidBeginEditing(platform::TextField& field) {
    beganEditing(field);
    if (auto delegate = boardDelegate_.lock()) {
        delegate->beginEditTF(field);
    }
}

void KeyBoardNew::textFieldDidEndEditing(platform::TextField& field) {
    if (auto delegate = boardDelegate_.lock()) {
        delegate->endEditTF(field);
    }
}

bool KeyBoardNew::shouldChangeCharactersInRange(platform::TextField&, platform::TextRange,
                                                const std::string& replacementString) {
    // Refuses any text that isEMoji flags; accepted text fields do not notify the delegate.
    return !isEMoji(replacementString);
}

// The return key is always accepted; focus and the bar are left as they are.
bool KeyBoardNew::textFieldShouldReturn(platform::TextField&) {
    return true;
}

void KeyBoardNew::textViewDidBeginEditing(platform::TextView& view) {
    beganEditing(view);
    if (auto delegate = boardDelegate_.lock()) {
        delegate->beginEditTV(view);
    }
}

void KeyBoardNew::textViewDidEndEditing(platform::TextView& view) {
    if (auto delegate = boardDelegate_.lock()) {
        delegate->endEditTV(view);
    }
}

bool KeyBoardNew::shouldChangeTextInRange(platform::TextView& view, platform::TextRange range,
                                          const std::string& replacementText) {
    // The delegate hears only about changes that pass the emoji check.
    if (isEMoji(replacementText)) {
        return false;
    }
    if (auto delegate = boardDelegate_.lock()) {
        delegate->TV(view, range, replacementText);
    }
    return true;
}

void KeyBoardNew::textViewDidChange(platform::TextView& view) {
    if (auto delegate = boardDelegate_.lock()) {
        delegate->changeTV(view);
    }
}
