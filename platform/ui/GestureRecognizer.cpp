/*
 * Implements the shared state machine of gesture recognisers. The window calls touchBegan,
 * touchMoved, touchEnded and touchCancelled, which forward to the subclass hooks only until the
 * state is terminal. Subclasses move the state through setState. Leaving Possible, either to Began
 * or straight to a discrete Ended, must pass the enabled flag, the owner's condition and the
 * window's arbiter in that order, and only then do didBegin and the actions run.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

#include <cmath>

namespace platform {

GestureRecognizer::GestureRecognizer(Action action) {
    if (action) {
        actions_.push_back(std::move(action));
    }
}

void GestureRecognizer::addTarget(Action action) {
    if (action) {
        actions_.push_back(std::move(action));
    }
}

void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Disabling mid-gesture cancels it, while re-enabling does nothing until the next touch.
    if (!enabled && isActive()) {
        touchCancelled();
    }
}

Point GestureRecognizer::locationInView(const View* target) const {
    return touch_ ? touch_->locationInView(target) : Point{};
}

void GestureRecognizer::touchBegan(const std::shared_ptr<Touch>& touch, Arbiter arbiter) {
    // Clears the previous gesture's state, touch and arbiter before recording the new start, so
    // every touch begins from Possible.
    reset();
    touch_ = touch;
    startLocation_ = touch->locationInWindow;
    startTime_ = touch->timestamp;
    arbiter_ = std::move(arbiter);
    began();
}

double GestureRecognizer::distanceMoved() const {
    if (!touch_) {
        return 0;
    }
    Point d = touch_->locationInWindow - startLocation_;
    // Measured in window coordinates; a move of (3, 4) gives 5.
    return std::hypot(d.x, d.y);
}

void GestureRecognizer::touchMoved() {
    if (state_ != GestureState::Failed && state_ != GestureState::Cancelled &&
        state_ != GestureState::Ended) {
        moved();
    }
}

void GestureRecognizer::touchEnded() {
    if (state_ != GestureState::Failed && state_ != GestureState::Cancelled &&
        state_ != GestureState::Ended) {
        ended();
    }
    // A subclass that has not recognised by the end fails here.
    if (state_ == GestureState::Possible) {
        state_ = GestureState::Failed;
    }
}

void GestureRecognizer::touchCancelled() {
    if (state_ != GestureState::Failed && state_ != GestureState::Cancelled &&
        state_ != GestureState::Ended) {
        cancelled();
    }
}

void GestureRecognizer::cancelled() {
    // A recognised gesture is cancelled through setState, so its actions hear it. A gesture still
    // Possible fails silently.
    if (state_ == GestureState::Began || state_ == GestureState::Changed) {
        setState(GestureState::Cancelled);
    } else {
        state_ = GestureState::Failed;
    }
}

bool GestureRecognizer::isActive() const {
    return touch_ && (state_ == GestureState::Possible || state_ == GestureState::Began ||
                      state_ == GestureState::Changed);
}

bool GestureRecognizer::hasRecognized() const {
    return state_ == GestureState::Began || state_ == GestureState::Changed || state_ == GestureState::Ended;
}

void GestureRecognizer::fail() {
    if (state_ == GestureState::Began || state_ == GestureState::Changed) {
        setState(GestureState::Cancelled);
    } else if (state_ == GestureState::Possible) {
        state_ = GestureState::Failed;
    }
}

void GestureRecognizer::reset() {
    state_ = GestureState::Possible;
    touch_.reset();
    arbiter_ = {};
}

void GestureRecognizer::setState(GestureState state) {
    bool starting =
        state_ == GestureState::Possible && (state == GestureState::Began || state == GestureState::Ended);
    if (starting) {
        if (!enabled_ || (condition_ && !condition_(*this)) ||
            (arbiter_.mayBegin && !arbiter_.mayBegin(*this))) {
            // A refused start becomes Failed without running didBegin or any action.
            state_ = GestureState::Failed;
            return;
        }
    }
    state_ = state;
    auto keep = shared_from_this();
    if (starting && arbiter_.didBegin) {
        arbiter_.didBegin(*this);
    }
    // Iterates a copy, so an action that adds targets does not disturb the loop. `keep` holds the
    // recogniser alive meanwhile.
    auto actions = actions_;
    for (auto& action : actions) {
        action(*this);
    }
}

} // namespace platform
