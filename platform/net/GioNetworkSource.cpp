/*
 * Reports connectivity from GIO's network monitor to a listener without running a GLib main loop.
 * The constructor binds the monitor to a private context, and start() connects the change signal
 * and a repeating run-loop timer that pumps that context. Each dispatched signal recomputes
 * current() and passes it to the listener. stop() runs before every start and in the destructor,
 * so at most one handler and one timer exist.
 */
#include "platform/net/GioNetworkSource.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

#include <gio/gio.h>

namespace platform {

namespace {

constexpr double kPumpInterval = 0.5;
// Caps dispatches per tick so a burst of pending GLib events cannot hold the run loop; any left
// over wait for the next tick.
constexpr int kMaxDispatchesPerPump = 32;

} // namespace

GioNetworkSource::GioNetworkSource(RunLoop& loop) : loop_(loop) {
    context_ = g_main_context_new();
    // The monitor delivers its signals on the context that is the thread default when it is made.
    g_main_context_push_thread_default(context_);
    monitor_ = G_NETWORK_MONITOR(g_object_ref(g_network_monitor_get_default()));
    g_main_context_pop_thread_default(context_);
    if (!monitor_)
        log("reachability: no network monitor available");
}

GioNetworkSource::~GioNetworkSource() {
    stop();
    if (monitor_)
        g_object_unref(monitor_);
    g_main_context_unref(context_);
}

void GioNetworkSource::start(Listener listener) {
    stop();
    listener_ = std::move(listener);
    if (!monitor_)
        return;
    handler_ = g_signal_connect(monitor_, "network-changed", G_CALLBACK(&GioNetworkSource::onChanged), this);
    pumpTimer_ = loop_.scheduleTimer(kPumpInterval, true, [this](Timer&) { pump(); });
}

void GioNetworkSource::stop() {
    if (handler_)
        g_signal_handler_disconnect(monitor_, handler_);
    handler_ = 0;
    if (pumpTimer_)
        pumpTimer_->invalidate();
    pumpTimer_.reset();
    listener_ = nullptr;
}

void GioNetworkSource::pump() {
    // The non-blocking iteration returns false when it dispatched nothing, which ends the loop
    // early once the context is idle.
    for (int i = 0; i < kMaxDispatchesPerPump && g_main_context_iteration(context_, FALSE); ++i) {
    }
}

ReachabilityStatus GioNetworkSource::current() const {
    if (!monitor_)
        return ReachabilityStatus::Unknown;
    if (!g_network_monitor_get_network_available(monitor_))
        return ReachabilityStatus::NotReachable;
    return g_network_monitor_get_network_metered(monitor_) ? ReachabilityStatus::ReachableViaWWAN
                                                           : ReachabilityStatus::ReachableViaWiFi;
}

// The signal's availability argument is ignored; the status is read again through current().
void GioNetworkSource::onChanged(_GNetworkMonitor*, int, void* self) {
    auto* source = static_cast<GioNetworkSource*>(self);
    if (source->listener_)
        source->listener_(source->current());
}

} // namespace platform
