/*
 * Scrolls content by moving the view's bounds origin, and applyOffset is the one place that
 * changes it and tells the delegate. Drags arrive through a lazily created pan recogniser at
 * handlePan, which rubber-bands past the limits. On release, endDrag picks a target with
 * settleTarget and passes it to animateOffset. animateOffset steps a repeating main-loop timer
 * along an ease-out curve, and finishAnimation then bounces back inside the limits or reports the
 * end. The dragging_, animating_ and decelerating_ flags tie these paths together.
 */
#include "platform/ui/ScrollView.h"

#include "platform/core/Number.h"
#include "platform/core/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double stepsPerSecond = 60;
// A released drag travels this many seconds' worth of its velocity.
constexpr double momentumTime = 0.35;
// Below this speed (points per second) a page drag snaps to the nearest page.
constexpr double pageFlickSpeed = 200;

// Ease-out: progress 0.5 gives 0.75, so the motion is fast at first and slows into the target.
double ease(double t) {
    return 1 - (1 - t) * (1 - t);
}
} // namespace

std::shared_ptr<ScrollView> ScrollView::make(Rect frame) {
    return std::make_shared<ScrollView>(frame);
}

ScrollView::ScrollView(Rect frame) : View(frame) {
    setClipsToBounds(true);
}

ScrollView::~ScrollView() {
    // The timer's callback holds the view only weakly; invalidating here also stops further ticks
    // at once.
    if (stepTimer_) {
        stepTimer_->invalidate();
    }
}

const std::shared_ptr<PanGestureRecognizer>& ScrollView::panGestureRecognizer() {
    // The recogniser needs a shared owner to attach to, which a constructor does not have yet.
    if (!pan_ && !weak_from_this().expired()) {
        // Created once; later calls return the same recogniser.
        pan_ = std::make_shared<PanGestureRecognizer>();
        std::weak_ptr<View> weak = weak_from_this();
        pan_->addTarget([weak](GestureRecognizer& recognizer) {
            if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) {
                self->handlePan(static_cast<PanGestureRecognizer&>(recognizer));
            }
        });
        addGestureRecognizer(pan_);
    }
    return pan_;
}

void ScrollView::didMoveToSuperview() {
    // Makes sure the recogniser exists now that the view has a shared owner.
    panGestureRecognizer();
}

void ScrollView::setContentSize(Size size) {
    // A negative size becomes 0.
    contentSize_ = {std::max(size.width, 0.0), std::max(size.height, 0.0)};
    panGestureRecognizer();
}

Point ScrollView::minimumOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumOffset() const {
    Point minimum = minimumOffset();
    // The far limit never drops below the near one: content 300 tall in a 500-tall view with no
    // insets gives a maximum y of 0, not -200.
    return {std::max(minimum.x, contentSize_.width + contentInset_.right - bounds().width()),
            std::max(minimum.y, contentSize_.height + contentInset_.bottom - bounds().height())};
}

Point ScrollView::clamped(Point offset) const {
    Point low = minimumOffset(), high = maximumOffset();
    return {std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

bool ScrollView::canScrollHorizontally() const {
    // True when the content plus its insets overflows the bounds, or when bouncing is forced on
    // for that axis.
    return alwaysBounceHorizontal_ ||
           contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ ||
           contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

void ScrollView::applyOffset(Point offset) {
    // An unchanged offset skips the delegate call. keep holds the view alive in case the delegate
    // releases it during scrollViewDidScroll.
    if (offset == contentOffset()) {
        return;
    }
    auto keep = shared_from_this();
    Rect b = bounds();
    b.origin = offset;
    // Applied without animation so the offset jumps; animated scrolling comes from the step timer
    // instead.
    Animation::performWithoutAnimation([&] { setBounds(b); });
    contentOffsetDidChange();
    if (auto d = delegate()) {
        d->scrollViewDidScroll(*this);
    }
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) {
        // An unanimated set cancels any running animation or deceleration first, and the offset is
        // not clamped.
        stopAnimation();
        applyOffset(offset);
        return;
    }
    if (offset == contentOffset()) {
        return;
    }
    animateOffset(offset, scrollAnimationDuration, Ending::ScrollingAnimation);
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    contentInset_ = inset;
    setNeedsDisplay();
    // While a drag, deceleration or animation is moving the offset, it is left alone; endDrag and
    // finishAnimation bring it inside the limits later.
    if (!dragging_ && !decelerating_ && !animating_) {
        applyOffset(clamped(contentOffset()));
    }
}

// Moves only as far as needed. The bottom edge is matched first, then the top edge wins when the
// rectangle is taller than the view. With y 0 to 400 visible and a target from 450 to 500, the
// offset becomes 100 before clamping.
void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Rect target = rect.standardized();
    Rect visible = bounds();
    Point offset = visible.origin;
    if (target.maxY() > visible.maxY()) {
        offset.y = target.maxY() - visible.height();
    }
    if (target.minY() < offset.y) {
        offset.y = target.minY();
    }
    if (target.maxX() > visible.maxX()) {
        offset.x = target.maxX() - visible.width();
    }
    if (target.minX() < offset.x) {
        offset.x = target.minX();
    }
    setContentOffset(clamped(offset), animated);
}

// Animation

void ScrollView::stopAnimation() {
    if (stepTimer_) {
        stepTimer_->invalidate();
        stepTimer_.reset();
    }
    animating_ = false;
    decelerating_ = false;
}

void ScrollView::animateOffset(Point target, double duration, Ending ending) {
    stopAnimation();
    animating_ = true;
    decelerating_ = ending == Ending::Deceleration;
    Point from = contentOffset();
    // At least one step: 0.3 seconds gives 18 steps, and a zero duration gives one step that lands
    // at once.
    int steps = std::max(1, static_cast<int>(std::lround(duration * stepsPerSecond)));
    // The step counter lives behind a shared pointer so that the copies of the callback all
    // advance the same count.
    auto step = std::make_shared<int>(0);
    std::weak_ptr<View> weak = weak_from_this();
    stepTimer_ = RunLoop::main().scheduleTimer(
        1 / stepsPerSecond, true, [weak, from, target, steps, step, ending](Timer& timer) {
            // A destroyed view makes the timer invalidate itself on its next tick.
            auto self = std::static_pointer_cast<ScrollView>(weak.lock());
            if (!self) {
                timer.invalidate();
                return;
            }
            double t = ease(static_cast<double>(++*step) / steps);
            // The last step lands exactly on the target, so rounding in the curve never leaves the
            // offset short.
            Point next = *step >= steps
                             ? target
                             : Point{from.x + (target.x - from.x) * t, from.y + (target.y - from.y) * t};
            self->applyOffset(next);
            if (*step >= steps) {
                // Invalidated before finishAnimation, which may start a new animation and replace
                // stepTimer_.
                timer.invalidate();
                self->finishAnimation(ending);
            }
        });
}

void ScrollView::finishAnimation(Ending ending) {
    stepTimer_.reset();
    animating_ = false;
    decelerating_ = false;
    auto keep = shared_from_this();
    // The insets may have shrunk on the way (a header or footer closing): bounce back inside them,
    // unless a finger holds the content; its release settles inside.
    const Point inside = clamped(contentOffset());
    if (!dragging_ && !(inside == contentOffset())) {
        animateOffset(inside, scrollAnimationDuration, ending);
        return;
    }
    if (auto d = delegate()) {
        if (ending == Ending::Deceleration) {
            d->scrollViewDidEndDecelerating(*this);
        } else {
            d->scrollViewDidEndScrollingAnimation(*this);
        }
    }
}

// Dragging

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    // Only this view's own pan is judged here; every other recogniser may begin.
    if (&recognizer != pan_.get()) {
        return true;
    }
    if (!scrollEnabled_) {
        return false;
    }
    // The dominant axis of the movement so far decides. A mostly sideways drag on a view that
    // scrolls only vertically is refused.
    Point moved = pan_->translationInView(nullptr);
    bool horizontal = std::abs(moved.x) > std::abs(moved.y);
    return horizontal ? canScrollHorizontally() : canScrollVertically();
}

// Inside the limits the offset passes through unchanged. Beyond them the overshoot is compressed
// so it never reaches one full dimension: 100 points past the edge of a 400-point view gives 1 -
// 1/1.1375 = 0.12, so about 48 points show.
double ScrollView::rubberBand(double offset, double minimum, double maximum, double dimension) const {
    if (offset >= minimum && offset <= maximum) {
        return offset;
    }
    if (!bounces_ || dimension <= 0) {
        // Without bouncing, or with no size to stretch against, the offset simply stops at the
        // limit.
        return std::clamp(offset, minimum, maximum);
    }
    double edge = offset < minimum ? minimum : maximum;
    double over = std::abs(offset - edge);
    double stretched = (1 - 1 / (over * 0.55 / dimension + 1)) * dimension;
    return offset < minimum ? edge - stretched : edge + stretched;
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    auto keep = shared_from_this();
    switch (pan.state()) {
    case GestureState::Began:
        stopAnimation();
        dragging_ = true;
        // The offset at grab time; each later movement is measured from it.
        dragStart_ = contentOffset();
        if (auto d = delegate()) {
            d->scrollViewWillBeginDragging(*this);
        }
        // Falls through so that the first movement is applied at once.
        [[fallthrough]];
    case GestureState::Changed: {
        Point moved = pan.translationInView(this);
        Point low = minimumOffset(), high = maximumOffset();
        // An axis that cannot scroll keeps its starting value.
        Point raw = dragStart_;
        if (canScrollHorizontally()) {
            // Finger movement is subtracted: dragging down by 50 moves the offset up by 50.
            raw.x = rubberBand(dragStart_.x - moved.x, low.x, high.x, bounds().width());
        }
        if (canScrollVertically()) {
            raw.y = rubberBand(dragStart_.y - moved.y, low.y, high.y, bounds().height());
        }
        applyOffset(raw);
        break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled:
        endDrag(pan);
        break;
    case GestureState::Possible:
    case GestureState::Failed:
        break;
    }
}

Point ScrollView::settleTarget(Point velocity) const {
    Point offset = contentOffset();
    if (pagingEnabled_) {
        Size page = bounds().size;
        // Slow releases go to the nearest page. Fast ones go to the next page in the direction of
        // travel: a negative speed, with the finger moving left or up, rounds the page index up.
        auto snap = [](double position, double size, double speed, double low, double high) {
            if (size <= 0) {
                return position;
            }
            // At offset 450 with 320-point pages the index is 1.41: a slow release picks page 1
            // (320), and a fast leftward flick picks page 2 (640), before clamping.
            double index = position / size;
            double chosen = std::abs(speed) < pageFlickSpeed ? std::round(index)
                            : speed < 0                      ? std::ceil(index)
                                                             : std::floor(index);
            return std::clamp(chosen * size, low, high);
        };
        Point low = minimumOffset(), high = maximumOffset();
        return {canScrollHorizontally() ? snap(offset.x, page.width, velocity.x, low.x, high.x) : offset.x,
                canScrollVertically() ? snap(offset.y, page.height, velocity.y, low.y, high.y) : offset.y};
    }
    Point thrown = offset;
    if (canScrollHorizontally()) {
        // Content travels against the finger: a downward release at 1000 points a second moves the
        // target 350 points up, before clamping.
        thrown.x -= velocity.x * momentumTime;
    }
    if (canScrollVertically()) {
        thrown.y -= velocity.y * momentumTime;
    }
    return clamped(thrown);
}

void ScrollView::endDrag(PanGestureRecognizer& pan) {
    // A cancelled drag carries no velocity, so it only settles back inside the limits or onto the
    // nearest page.
    Point velocity = pan.state() == GestureState::Ended ? pan.velocityInView(this) : Point{};
    dragging_ = false;
    // This first target only decides what scrollViewDidEndDragging reports; the target is computed
    // again after the delegate runs.
    bool decelerate = !(settleTarget(velocity) == contentOffset());
    decelerating_ = decelerate;
    if (auto d = delegate()) {
        d->scrollViewDidEndDragging(*this, decelerate);
    }
    // The delegate may have changed the insets (a pull-to-refresh header opening).
    Point target = settleTarget(velocity);
    if (target == contentOffset()) {
        // If the delegate's changes leave nothing to travel, an earlier report of decelerating is
        // still closed with scrollViewDidEndDecelerating.
        bool wasDecelerating = decelerating_;
        decelerating_ = false;
        if (wasDecelerating) {
            if (auto d = delegate()) {
                d->scrollViewDidEndDecelerating(*this);
            }
        }
        return;
    }
    if (auto d = delegate()) {
        d->scrollViewWillBeginDecelerating(*this);
    }
    // The same stepping path as programmatic scrolling, ending with scrollViewDidEndDecelerating
    // instead of the scrolling-animation report.
    animateOffset(target, scrollAnimationDuration, Ending::Deceleration);
}

std::string ScrollView::debugDescription() const {
    return View::debugDescription() +
           Number::format(" content=(%g, %g)", contentSize_.width, contentSize_.height);
}

} // namespace platform
