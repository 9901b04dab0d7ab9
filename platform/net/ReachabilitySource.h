#pragma once

#include "platform/net/ReachabilityStatus.h"

#include <functional>

namespace platform {

// Where the monitor learns the network's state: the system in hosts, a fake in tests.
class ReachabilitySource {
public:
    using Listener = std::function<void(ReachabilityStatus)>;

    virtual ~ReachabilitySource() = default;
    // The listener runs on the run loop, possibly with an unchanged status.
    virtual void start(Listener listener) = 0;
    virtual void stop() = 0;
    virtual ReachabilityStatus current() const = 0;
};

} // namespace platform
