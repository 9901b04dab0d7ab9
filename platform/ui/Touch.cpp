/*
 * Maps a touch's stored window positions into a view's coordinates through
 * View::convertPointFromWindow, or returns them unchanged when the view is null.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace platform {

Point Touch::locationInView(const View* target) const {
    return target ? target->convertPointFromWindow(locationInWindow) : locationInWindow;
}

Point Touch::previousLocationInView(const View* target) const {
    return target ? target->convertPointFromWindow(previousLocationInWindow) : previousLocationInWindow;
}

} // namespace platform
