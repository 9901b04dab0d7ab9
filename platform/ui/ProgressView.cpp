/*
 * A thin progress bar. The constructor forces a 2-point height and turns off touches, and each
 * setter stores its value and asks for a redraw.
 */
#include "platform/ui/ProgressView.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<ProgressView> ProgressView::make(Rect frame) {
    return std::make_shared<ProgressView>(frame);
}

ProgressView::ProgressView(Rect frame) : View(Rect{frame.origin, Size{frame.size.width, 2}}) {
    setUserInteractionEnabled(false);
}

void ProgressView::setProgress(double progress, bool) {
    // NaN would pass through clamp unchanged, so it becomes 0. Otherwise 1.7 becomes 1 and -0.2
    // becomes 0. The animated flag is not read here.
    progress_ = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressView::setProgressTintColor(const Color& color) {
    progressTint_ = color;
    setNeedsDisplay();
}

void ProgressView::setTrackTintColor(const Color& color) {
    trackTint_ = color;
    setNeedsDisplay();
}

std::string ProgressView::debugDescription() const {
    // Rounds to a whole percent: 0.456 shows as 46%.
    return View::debugDescription() +
           " progress=" + std::to_string(static_cast<int>(std::lround(progress_ * 100))) + "%";
}

} // namespace platform
