#pragma once

#include "platform/ui/Rect.h"

namespace platform {

// The phone's main screen. Hosts and tests pick one of the phone sizes before building views.
class Screen {
public:
    static Screen& main();

    Rect bounds() const { return {0, 0, size_.width, size_.height}; }
    double scale() const { return scale_; }
    void configure(Size size, double scale = 2);

    // Screens give sizes for a 320-point-wide phone and scale them up on the wider ones.
    static double layoutScale();

private:
    Size size_{375, 667};
    double scale_ = 2;
};

} // namespace platform
