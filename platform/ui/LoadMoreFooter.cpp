/*
 * Adds a footer under a scroll view's content that loads more when it is pulled far enough past
 * the end. The footer follows the scroll view's pan recognizer and moves from Idle to Pulling to
 * Armed. Releasing it while Armed starts Loading, which adds bottom inset and calls the trigger.
 * The owner must call endLoading to remove that inset and return to Idle. The scroll view is held
 * weakly and keeps the footer as a subview.
 */
#include "platform/ui/LoadMoreFooter.h"

#include <algorithm>

namespace platform {

std::shared_ptr<LoadMoreFooter> LoadMoreFooter::attach(const std::shared_ptr<ScrollView>& scrollView,
                                                       std::function<void()> trigger) {
    auto footer = std::make_shared<LoadMoreFooter>(PassKey<LoadMoreFooter>());
    footer->build();
    footer->trigger_ = std::move(trigger);
    // Without a scroll view, the footer is returned unattached and never reacts to pulls.
    if (!scrollView) {
        return footer;
    }
    footer->scrollView_ = scrollView;
    // A short list must still be pullable past its end.
    scrollView->setAlwaysBounceVertical(true);
    // The pan target holds the footer weakly, so the recognizer does not keep it alive.
    std::weak_ptr<LoadMoreFooter> weakFooter = footer;
    scrollView->panGestureRecognizer()->addTarget([weakFooter](GestureRecognizer& pan) {
        if (auto strong = weakFooter.lock()) {
            strong->watch(pan);
        }
    });
    footer->placeUnderContent();
    scrollView->addSubview(footer);
    return footer;
}

LoadMoreFooter::LoadMoreFooter(PassKey<LoadMoreFooter>) {}

void LoadMoreFooter::build() {
    label_ = Label::make();
    label_->setTextAlignment(TextAlignment::Center);
    label_->setFont(Font::systemFont(14));
    label_->setTextColor(Color::gray());
    addSubview(label_);
    spinner_ = ActivityIndicatorView::make(ActivityIndicatorStyle::Gray);
    addSubview(spinner_);
    // Hidden until a pull shows it.
    setHidden(true);
}

// Called before each use because the content size can change, and the footer always sits at the
// content's bottom edge.
void LoadMoreFooter::placeUnderContent() {
    auto scrollView = scrollView_.lock();
    if (!scrollView) {
        return;
    }
    const double width = scrollView->bounds().width();
    setFrame({0, scrollView->contentSize().height, width, height});
    label_->setFrame({0, 0, width, height});
    spinner_->setCenter({width / 2 - 110, height / 2});
}

double LoadMoreFooter::pulledPastEnd() const {
    auto scrollView = scrollView_.lock();
    if (!scrollView) {
        return 0;
    }
    // With a content offset of 620 and a maximum of 560, the pull is 60. Not pulling past the end
    // gives 0.
    return std::max(0.0, scrollView->contentOffset().y - scrollView->maximumOffset().y);
}

void LoadMoreFooter::watch(GestureRecognizer& pan) {
    // Pans are ignored while loading, so a drag cannot change the state until endLoading runs.
    if (state_ == State::Loading) {
        return;
    }
    placeUnderContent();
    const double pulled = pulledPastEnd();
    switch (pan.state()) {
    case GestureState::Began:
    case GestureState::Changed:
        setState(pulled >= triggerDistance ? State::Armed : pulled > 0 ? State::Pulling : State::Idle);
        break;
    case GestureState::Ended:
        if (pulled >= triggerDistance) {
            beginLoading();
        } else {
            setState(State::Idle);
        }
        break;
    // Any other gesture state, such as a cancelled pan, drops back to Idle.
    default:
        setState(State::Idle);
        break;
    }
}

void LoadMoreFooter::setState(State state) {
    state_ = state;
    // Idle and Pulling show the same text, and Idle also hides the footer.
    setHidden(state == State::Idle);
    switch (state) {
    case State::Idle:
    case State::Pulling:
        label_->setText(pullingText);
        break;
    case State::Armed:
        label_->setText(armedText);
        break;
    case State::Loading:
        label_->setText(loadingText);
        break;
    }
    if (state == State::Loading) {
        spinner_->startAnimating();
    } else {
        spinner_->stopAnimating();
    }
}

void LoadMoreFooter::beginLoading() {
    if (state_ == State::Loading) {
        return;
    }
    placeUnderContent();
    setState(State::Loading);
    if (auto scrollView = scrollView_.lock()) {
        // Room under the content, so the footer stays in sight while it loads.
        auto inset = scrollView->contentInset();
        // Remembers the added inset so endLoading removes exactly that amount. The animated scroll
        // goes to the new maximum offset, which now includes the inset.
        insetAdded_ = height;
        inset.bottom += insetAdded_;
        scrollView->setContentInset(inset);
        scrollView->setContentOffset(scrollView->maximumOffset(), true);
    }
    if (trigger_) {
        // Holds a strong reference to the footer and copies the callback, so both stay alive even
        // if the callback releases the footer or replaces trigger_.
        auto keep = std::static_pointer_cast<LoadMoreFooter>(shared_from_this());
        auto trigger = trigger_;
        trigger();
    }
}

void LoadMoreFooter::endLoading() {
    if (state_ != State::Loading) {
        return;
    }
    setState(State::Idle);
    if (auto scrollView = scrollView_.lock()) {
        auto inset = scrollView->contentInset();
        inset.bottom -= insetAdded_;
        scrollView->setContentInset(inset);
        // A list still on its way to the footer would come to rest in the room just given back.
        const Point end = scrollView->maximumOffset();
        // Snaps back only when the user is not dragging and the offset is past the reduced
        // maximum.
        if (!scrollView->isDragging() && scrollView->contentOffset().y > end.y) {
            scrollView->setContentOffset({scrollView->contentOffset().x, end.y}, true);
        }
    }
    insetAdded_ = 0;
}

} // namespace platform
