/*
 * Tracks a one-touch drag in window coordinates. began records the touch-down point as origin.
 * moved keeps a velocity from the last two samples and begins the pan once the finger passes
 * threshold, if mayStart allows. ended zeroes the velocity when the finger rested before lifting.
 * Translation and velocity are mapped into a view's space only as vectors.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include "platform/ui/View.h"

namespace platform {

namespace {
// A finger that rests this long before lifting throws nothing.
constexpr double restingTime = 0.1;

// Mapping both ends of the vector and subtracting cancels the view's offset, so only its scale and
// rotation remain. A null view means the window.
Point vectorIn(const View* view, Point windowVector) {
    if (!view) {
        return windowVector;
    }
    Point a = view->convertPointFromWindow({0, 0});
    Point b = view->convertPointFromWindow(windowVector);
    return b - a;
}
} // namespace

Point PanGestureRecognizer::translationInView(const View* view) const {
    if (!touch()) {
        return {};
    }
    return vectorIn(view, touch()->locationInWindow - origin_);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    if (!touch()) {
        return;
    }
    Point inWindow =
        view ? view->convertPointToWindow(translation) - view->convertPointToWindow({0, 0}) : translation;
    // The origin moves so that the current touch reads as the given translation; for example,
    // setTranslation({0, 0}) makes later translations count from here.
    origin_ = touch()->locationInWindow - inWindow;
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    return vectorIn(view, velocity_);
}

void PanGestureRecognizer::began() {
    origin_ = startLocation();
    lastLocation_ = startLocation();
    lastTime_ = startTime();
    velocity_ = {};
}

void PanGestureRecognizer::moved() {
    const Touch* t = touch();
    // A zero or negative time step keeps the previous velocity instead of dividing by it.
    double dt = t->timestamp - lastTime_;
    if (dt > 0) {
        velocity_ = {(t->locationInWindow.x - lastLocation_.x) / dt,
                     (t->locationInWindow.y - lastLocation_.y) / dt};
    }
    lastLocation_ = t->locationInWindow;
    lastTime_ = t->timestamp;
    if (state() == GestureState::Possible) {
        if (distanceMoved() <= threshold) {
            return;
        }
        if (!mayStart()) {
            fail();
            return;
        }
        // The origin goes back to the touch-down point, undoing any setTranslation made before
        // Began. The translation then counts from where the finger landed, including the threshold
        // travel.
        origin_ = startLocation();
        setState(GestureState::Began);
        return;
    }
    setState(GestureState::Changed);
}

void PanGestureRecognizer::ended() {
    if (touch()->timestamp - lastTime_ > restingTime) {
        velocity_ = {};
    }
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Ended);
    } else {
        fail();
    }
}

} // namespace platform
