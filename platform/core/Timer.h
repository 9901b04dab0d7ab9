#pragma once

#include <functional>
#include <memory>

namespace platform {

class RunLoop;

// A one-shot or repeating timer on a run loop. The loop holds it while it is valid;
// invalidate() stops it for good, also from inside its own callback.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    void invalidate();
    bool isValid() const { return valid_; }
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    // Uptime at which it fires next.
    double fireTime() const { return fireTime_; }

private:
    friend class RunLoop;
    Timer(double interval, bool repeats, Callback callback)
        : interval_(interval), repeats_(repeats), callback_(std::move(callback)) {}

    double interval_;
    bool repeats_;
    Callback callback_;
    double fireTime_ = 0;
    bool valid_ = true;
    RunLoop* loop_ = nullptr;
    unsigned long long sequence_ = 0;
};

} // namespace platform
