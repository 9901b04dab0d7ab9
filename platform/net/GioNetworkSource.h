#pragma once

#include "platform/net/ReachabilitySource.h"

#include <memory>

struct _GMainContext;
struct _GNetworkMonitor;

namespace platform {

class RunLoop;
class Timer;

// The system's view of connectivity through GIO's network monitor. Its events arrive on a
// private GLib context that the run loop pumps twice a second, so no GLib loop is needed.
// A metered network counts as mobile, any other available one as Wi-Fi.
class GioNetworkSource : public ReachabilitySource {
public:
    explicit GioNetworkSource(RunLoop& loop);
    ~GioNetworkSource() override;
    GioNetworkSource(const GioNetworkSource&) = delete;
    GioNetworkSource& operator=(const GioNetworkSource&) = delete;

    void start(Listener listener) override;
    void stop() override;
    ReachabilityStatus current() const override;

private:
    static void onChanged(_GNetworkMonitor* monitor, int available, void* self);
    void pump();

    RunLoop& loop_;
    _GMainContext* context_ = nullptr;
    _GNetworkMonitor* monitor_ = nullptr;
    unsigned long handler_ = 0;
    std::shared_ptr<Timer> pumpTimer_;
    Listener listener_;
};

} // namespace platform
