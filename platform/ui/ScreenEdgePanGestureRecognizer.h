#pragma once

#include "platform/ui/PanGestureRecognizer.h"

namespace platform {

// A pan that starts at the left edge of the screen and heads right.
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    using PanGestureRecognizer::PanGestureRecognizer;
    static constexpr double edgeWidth = 20;

protected:
    bool mayStart() const override;
};

} // namespace platform
