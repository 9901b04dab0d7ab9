#include "platform/ui/ScreenEdgePanGestureRecognizer.h"

#include <cmath>

namespace platform {

// Starts the pan only within edgeWidth of the left edge, moving right at least as much as
// vertically.
bool ScreenEdgePanGestureRecognizer::mayStart() const {
    Point moved = touch()->locationInWindow - startLocation();
    return startLocation().x <= edgeWidth && moved.x > 0 && std::abs(moved.x) >= std::abs(moved.y);
}

} // namespace platform
