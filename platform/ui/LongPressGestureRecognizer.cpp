/*
 * Turns a held touch into a long press. began arms a one-shot timer on the main run loop, and the
 * press begins only if that timer fires first. Moving more than allowableMovement while still
 * Possible fails the press, and so does lifting before Began. Each exit path stops the timer
 * first.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include "platform/core/RunLoop.h"

namespace platform {

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    stopTimer();
}

void LongPressGestureRecognizer::stopTimer() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

void LongPressGestureRecognizer::began() {
    stopTimer();
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    // The closure holds only a weak reference. The Possible and active check stops a timer that
    // outlived its touch from beginning a gesture that has already failed or ended.
    timer_ = RunLoop::main().after(minimumPressDuration_, [weak] {
        auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
        if (self && self->state() == GestureState::Possible && self->isActive()) {
            self->timer_.reset();
            self->setState(GestureState::Began);
        }
    });
}

void LongPressGestureRecognizer::moved() {
    if (state() == GestureState::Possible) {
        if (distanceMoved() > allowableMovement) {
            stopTimer();
            fail();
        }
        return;
    }
    setState(GestureState::Changed);
}

void LongPressGestureRecognizer::ended() {
    stopTimer();
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Ended);
    } else {
        fail();
    }
}

void LongPressGestureRecognizer::cancelled() {
    stopTimer();
    GestureRecognizer::cancelled();
}

} // namespace platform
