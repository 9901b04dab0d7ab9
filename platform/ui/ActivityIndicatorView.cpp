/*
 * Spinner view that starts hidden and ignores touches. startAnimating records the main loop's
 * uptime and schedules a repeating timer, twelve ticks a second, that only marks the view for
 * redisplay; the painter then asks phase() how far through the current one-second turn it is.
 * stopAnimating cancels the timer and hides the view when hidesWhenStopped is set.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/core/RunLoop.h"

#include <cmath>

namespace platform {

namespace {
constexpr double turnSeconds = 1;
constexpr double tickSeconds = 1.0 / 12;

Size sizeFor(ActivityIndicatorStyle style) {
    // WhiteLarge gets a 37×37 frame; White and Gray get 20×20.
    return style == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}
} // namespace

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::make(ActivityIndicatorStyle style) {
    return std::make_shared<ActivityIndicatorView>(style);
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : View(Rect{{0, 0}, sizeFor(style)}), style_(style),
      color_(style == ActivityIndicatorStyle::Gray ? Color::gray() : Color::white()) {
    setUserInteractionEnabled(false);
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView() {
    if (timer_) {
        timer_->invalidate();
    }
}

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style) {
    style_ = style;
    color_ = style == ActivityIndicatorStyle::Gray ? Color::gray() : Color::white();
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(const Color& color) {
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // While spinning the view stays visible whatever the flag says; the flag only takes effect
    // once it is stopped.
    setHidden(hides && !animating_);
}

void ActivityIndicatorView::startAnimating() {
    // A second start keeps the running timer and the original start time, so the phase does not
    // jump.
    if (animating_) {
        return;
    }
    animating_ = true;
    started_ = RunLoop::main().clock().uptime();
    setHidden(false);
    // The timer holds the view only weakly; once the view is gone, the next tick invalidates the
    // timer.
    std::weak_ptr<View> weak = weak_from_this();
    timer_ = RunLoop::main().scheduleTimer(tickSeconds, true, [weak](Timer& timer) {
        if (auto self = weak.lock()) {
            self->setNeedsDisplay();
        } else {
            timer.invalidate();
        }
    });
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    setHidden(hidesWhenStopped_);
}

double ActivityIndicatorView::phase() const {
    if (!animating_) {
        return 0;
    }
    double elapsed = RunLoop::main().clock().uptime() - started_;
    // For example, 2.25 s after starting, fmod gives 0.25, so the phase is 0.25, a quarter turn.
    return std::fmod(elapsed, turnSeconds) / turnSeconds;
}

std::string ActivityIndicatorView::debugDescription() const {
    return View::debugDescription() + (animating_ ? " animating" : "");
}

} // namespace platform
