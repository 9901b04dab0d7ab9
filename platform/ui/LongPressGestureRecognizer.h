#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <memory>

namespace platform {

class Timer;

// Begins once the finger has stayed down for the minimum duration (on the main run loop's
// clock) without wandering; a shorter press fails, so a control beneath still gets its tap.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    static constexpr double allowableMovement = 10;

protected:
    void began() override;
    void moved() override;
    void ended() override;
    void cancelled() override;

private:
    void stopTimer();

    double minimumPressDuration_ = 0.5;
    std::shared_ptr<Timer> timer_;
};

} // namespace platform
