/*
 * Keeps a progress bar moving forward unless a call forces it back, and once it is exactly full
 * waits fadeDelay seconds on the main run loop, then fades it out and hides it. drawRect and
 * hideWithFadeOut call shared_from_this, so the bar must be owned by a shared_ptr, as make gives.
 */
#include "settings/ChromeProgressBar.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Animation.h"

std::shared_ptr<ChromeProgressBar> ChromeProgressBar::make(platform::Rect frame) {
    return std::make_shared<ChromeProgressBar>(frame);
}

ChromeProgressBar::ChromeProgressBar(platform::Rect frame) : ProgressView(frame) {
    setProgressTintColor(fillColor());
    setTrackTintColor(platform::Color::clear());
}

ChromeProgressBar::~ChromeProgressBar() {
    if (fadeTimer_) {
        fadeTimer_->invalidate();
    }
}

void ChromeProgressBar::setProgress(double progress, bool animated) {
    // At 0.6, setProgress(0.4, false) is dropped and setProgress(0.4, true) is taken.
    if (!animated && progress <= this->progress()) {
        return;
    }
    ProgressView::setProgress(progress, false);
    drawRect();
}

void ChromeProgressBar::drawRect() {
    // A pending timer keeps repeated redisplays from scheduling a second fade.
    if (progress() != 1.0 || fadeTimer_) {
        return;
    }
    std::weak_ptr<ChromeProgressBar> weak = std::static_pointer_cast<ChromeProgressBar>(shared_from_this());
    fadeTimer_ = platform::RunLoop::main().after(fadeDelay, [weak] {
        if (auto bar = weak.lock()) {
            bar->hideWithFadeOut();
        }
    });
}

void ChromeProgressBar::hideWithFadeOut() {
    std::weak_ptr<ChromeProgressBar> weak = std::static_pointer_cast<ChromeProgressBar>(shared_from_this());
    platform::Animation::animate(
        fadeDuration, [this] { setAlpha(0); },
        [weak](bool) {
            // Shown again while fading: the new load keeps it.
            if (auto bar = weak.lock(); bar && bar->alpha() == 0) {
                bar->setHidden(true);
                bar->setAlpha(1);
            }
        });
    // Clearing the timer lets a later full bar fade again.
    if (fadeTimer_) {
        fadeTimer_->invalidate();
        fadeTimer_.reset();
    }
}
