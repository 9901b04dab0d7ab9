#pragma once

#include "platform/ui/Point.h"

#include <memory>
#include <vector>

namespace platform {

class View;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger on the screen, in window coordinates.
class Touch {
public:
    Point locationInWindow;
    Point previousLocationInWindow;
    TouchPhase phase = TouchPhase::Began;
    // Uptime of the last change, from the main run loop's clock.
    double timestamp = 0;
    // The view the touch began in.
    std::weak_ptr<View> view;

    // In `view`'s coordinates; window coordinates when it is null.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
};

using Touches = std::vector<std::shared_ptr<Touch>>;

} // namespace platform
