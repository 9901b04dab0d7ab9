#pragma once

#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {

class Timer;

// A view whose bounds origin is the content offset. A drag moves the offset (with the
// phone's rubber band past the edges), and letting go settles it: momentum, page snap or
// the way back inside, stepped at 60 Hz with a did-scroll report per step.
class ScrollView : public View {
public:
    static std::shared_ptr<ScrollView> make(Rect frame = {});
    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // A plain set reports did-scroll once; an animated one steps at 60 Hz, reports every
    // step and ends with did-end-scrolling-animation (never did-end-decelerating).
    void setContentOffset(Point offset, bool animated = false);
    const EdgeInsets& contentInset() const { return contentInset_; }
    // Animatable; when nothing moves the content, the offset is brought back into range.
    void setContentInset(const EdgeInsets& inset);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }

    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isTracking() const { return dragging_; }

    void scrollRectToVisible(const Rect& rect, bool animated);
    // The offsets the content rests between.
    Point minimumOffset() const;
    Point maximumOffset() const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer();
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;
    std::string debugDescription() const override;

    // Seconds an animated offset or a settle takes.
    static constexpr double scrollAnimationDuration = 0.3;

protected:
    // After every offset change, before did-scroll is reported.
    virtual void contentOffsetDidChange() {}
    void didMoveToSuperview() override;

private:
    enum class Ending { ScrollingAnimation, Deceleration };
    void applyOffset(Point offset);
    void handlePan(PanGestureRecognizer& pan);
    void endDrag(PanGestureRecognizer& pan);
    Point settleTarget(Point velocity) const;
    Point clamped(Point offset) const;
    void animateOffset(Point target, double duration, Ending ending);
    void stopAnimation();
    void finishAnimation(Ending ending);
    double rubberBand(double offset, double minimum, double maximum, double dimension) const;

    Size contentSize_;
    EdgeInsets contentInset_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool animating_ = false;
    Point dragStart_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<Timer> stepTimer_;
};

} // namespace platform
