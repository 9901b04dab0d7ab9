#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// A single tap: the finger lifts without having moved more than a few points.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    static constexpr double allowableMovement = 10;

protected:
    void moved() override;
    void ended() override;
};

} // namespace platform
