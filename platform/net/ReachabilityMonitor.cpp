/*
 * Turns a ReachabilitySource's listener calls into status callbacks delivered on a run loop. start
 * subscribes to the source, reads its current status and posts a report. changed posts a report
 * only for a status that differs from the last one. Each posted report checks alive_, running_ and
 * the callback again when it runs, so reports queued before stop or destruction are dropped.
 */
#include "platform/net/ReachabilityMonitor.h"

#include "platform/core/RunLoop.h"
#include "platform/net/GioNetworkSource.h"

namespace platform {

ReachabilityMonitor& ReachabilityMonitor::shared() {
    static ReachabilityMonitor monitor(RunLoop::main());
    return monitor;
}

ReachabilityMonitor::ReachabilityMonitor(RunLoop& loop, std::shared_ptr<ReachabilitySource> source)
    : loop_(loop), source_(std::move(source)) {}

ReachabilityMonitor::~ReachabilityMonitor() {
    *alive_ = false;
    stop();
}

void ReachabilityMonitor::setSource(std::shared_ptr<ReachabilitySource> source) {
    bool wasRunning = running_;
    stop();
    source_ = std::move(source);
    if (wasRunning)
        start();
}

void ReachabilityMonitor::start() {
    if (!source_)
        source_ = std::make_shared<GioNetworkSource>(loop_);
    if (!running_) {
        running_ = true;
        // stop() detaches the listener before the monitor can go away.
        source_->start([this](ReachabilityStatus status) { changed(status); });
    }
    // The status is read from the source on every start rather than waiting for the listener to
    // report it.
    status_ = source_->current();
    report();
}

void ReachabilityMonitor::stop() {
    if (!running_)
        return;
    running_ = false;
    source_->stop();
}

void ReachabilityMonitor::setStatusCallback(StatusCallback callback) {
    callback_ = std::move(callback);
}

void ReachabilityMonitor::changed(ReachabilityStatus status) {
    if (!running_ || status == status_)
        return;
    status_ = status;
    report();
}

void ReachabilityMonitor::report() {
    std::weak_ptr<bool> alive = alive_;
    // The report reads status_ when it runs, not when it is posted. After changes from A to B to C
    // in one turn, both queued reports deliver C.
    loop_.post([this, alive] {
        auto flag = alive.lock();
        if (!flag || !*flag || !running_ || !callback_)
            return;
        auto callback = callback_; // may replace itself
        callback(status_);
    });
}

} // namespace platform
