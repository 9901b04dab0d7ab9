#pragma once

#include "platform/net/ReachabilitySource.h"

namespace platform::testing {

// A network whose state a test sets; changes reach a started monitor at once.
class FakeReachabilitySource : public ReachabilitySource {
public:
    explicit FakeReachabilitySource(ReachabilityStatus status = ReachabilityStatus::Unknown)
        : status_(status) {}

    void setStatus(ReachabilityStatus status);
    bool isStarted() const { return static_cast<bool>(listener_); }

    void start(Listener listener) override { listener_ = std::move(listener); }
    void stop() override { listener_ = nullptr; }
    ReachabilityStatus current() const override { return status_; }

private:
    ReachabilityStatus status_;
    Listener listener_;
};

} // namespace platform::testing
