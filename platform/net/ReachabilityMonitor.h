#pragma once

#include "platform/net/ReachabilitySource.h"

#include <functional>
#include <memory>

namespace platform {

class RunLoop;

// One shared monitor of the network's reachability with one replaceable status callback,
// called on a later turn after start() and after every change of status.
class ReachabilityMonitor {
public:
    using StatusCallback = std::function<void(ReachabilityStatus)>;

    // On the main loop, backed by the system's network monitor unless a source is set.
    static ReachabilityMonitor& shared();

    explicit ReachabilityMonitor(RunLoop& loop, std::shared_ptr<ReachabilitySource> source = nullptr);
    ~ReachabilityMonitor();
    ReachabilityMonitor(const ReachabilityMonitor&) = delete;
    ReachabilityMonitor& operator=(const ReachabilityMonitor&) = delete;

    // Replaces the source (a fake in tests); a running monitor moves over to it.
    void setSource(std::shared_ptr<ReachabilitySource> source);
    // Starting again reports the current status again.
    void start();
    void stop();
    bool isRunning() const { return running_; }
    ReachabilityStatus status() const { return status_; }

    // Replaces any earlier callback.
    void setStatusCallback(StatusCallback callback);
    // The callback runs only while the owner lives: the monitor holds it weakly.
    template <class Owner>
    void setStatusCallback(const std::shared_ptr<Owner>& owner,
                           std::function<void(Owner&, ReachabilityStatus)> callback) {
        std::weak_ptr<Owner> weak = owner;
        setStatusCallback([weak, callback = std::move(callback)](ReachabilityStatus status) {
            if (auto alive = weak.lock())
                callback(*alive, status);
        });
    }

private:
    void changed(ReachabilityStatus status);
    void report();

    RunLoop& loop_;
    std::shared_ptr<ReachabilitySource> source_;
    StatusCallback callback_;
    ReachabilityStatus status_ = ReachabilityStatus::Unknown;
    bool running_ = false;
    // Reports posted on the loop check it, so none runs after the monitor is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace platform
