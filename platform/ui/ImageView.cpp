/*
 * Shows either a single image or a frame from a list of animation images. The frame is never
 * stored: currentFrameIndex derives it each time from the main run loop's clock and the time
 * animation started. The repeating timer only marks the view for redraw, so a painter that calls
 * displayedImage() picks up the next frame.
 */
#include "platform/ui/ImageView.h"

#include "platform/core/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<ImageView> ImageView::make(Rect frame) {
    return std::make_shared<ImageView>(frame);
}

std::shared_ptr<ImageView> ImageView::make(std::shared_ptr<Image> image) {
    // The frame takes the image's size in points, and a null image gives an empty frame.
    auto view = std::make_shared<ImageView>(image ? Rect{{0, 0}, image->size()} : Rect{});
    view->setImage(std::move(image));
    return view;
}

ImageView::ImageView(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

// Invalidates the timer so it cannot fire for a destroyed view.
ImageView::~ImageView() {
    stopTimer();
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    // Counts every call, even one that sets the same image again.
    ++imageChanges_;
    setNeedsDisplay();
}

// An empty list stops the animation. A non-empty list does not start one.
void ImageView::setAnimationImages(std::vector<std::shared_ptr<Image>> images) {
    animationImages_ = std::move(images);
    if (animationImages_.empty()) {
        stopAnimating();
    }
}

// With no duration set, 12 images take 12 / 30 = 0.4 s per cycle.
double ImageView::cycleDuration() const {
    return animationDuration_ > 0 ? animationDuration_ : static_cast<double>(animationImages_.size()) / 30.0;
}

// Calling this again restarts from the first frame and replaces the previous timer, so only one
// timer runs at a time. For 12 images over 0.4 s the tick interval is 1/30 s.
void ImageView::startAnimating() {
    if (animationImages_.empty()) {
        return;
    }
    animating_ = true;
    animationStart_ = RunLoop::main().clock().uptime();
    stopTimer();
    // Ticks only to tell the host that the picture changed.
    double interval = cycleDuration() / static_cast<double>(animationImages_.size());
    // The timer holds the view only weakly, and it invalidates itself once the view is gone or the
    // animation has run out.
    std::weak_ptr<View> weak = weak_from_this();
    frameTimer_ =
        RunLoop::main().scheduleTimer(interval > 0 ? interval : 1.0 / 30, true, [weak](Timer& timer) {
            auto self = std::static_pointer_cast<ImageView>(weak.lock());
            if (!self || !self->isAnimating()) {
                timer.invalidate();
                return;
            }
            self->setNeedsDisplay();
        });
    setNeedsDisplay();
}

void ImageView::stopTimer() {
    if (frameTimer_) {
        frameTimer_->invalidate();
        frameTimer_.reset();
    }
}

void ImageView::stopAnimating() {
    animating_ = false;
    stopTimer();
    setNeedsDisplay();
}

bool ImageView::isAnimating() const {
    if (!animating_ || animationImages_.empty()) {
        return false;
    }
    // A finite count runs for whole cycles: three cycles of 0.4 s end after 1.2 s.
    if (animationRepeatCount_ <= 0) {
        return true;
    }
    double elapsed = RunLoop::main().clock().uptime() - animationStart_;
    return elapsed < cycleDuration() * animationRepeatCount_;
}

int ImageView::currentFrameIndex() const {
    if (!isAnimating()) {
        return -1;
    }
    double cycle = cycleDuration();
    double elapsed = RunLoop::main().clock().uptime() - animationStart_;
    // At 0.5 s elapsed with a 0.4 s cycle, the position is 0.1 / 0.4 = 0.25, which is frame 3 of
    // 12. The min keeps rounding from producing an index equal to the frame count.
    double within = cycle > 0 ? std::fmod(elapsed, cycle) / cycle : 0;
    auto count = static_cast<int>(animationImages_.size());
    return std::min(static_cast<int>(within * count), count - 1);
}

std::shared_ptr<Image> ImageView::displayedImage() const {
    int index = currentFrameIndex();
    return index >= 0 ? animationImages_[static_cast<std::size_t>(index)] : image_;
}

// Sized by the still image, never by the animation frames.
Size ImageView::sizeThatFits(Size) const {
    return image_ ? image_->size() : Size{};
}

std::string ImageView::debugDescription() const {
    std::string line = View::debugDescription();
    if (image_ && !image_->name().empty()) {
        line += " image=" + image_->name();
    }
    if (isAnimating()) {
        line += " animating";
    }
    return line;
}

} // namespace platform
