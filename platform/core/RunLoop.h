#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Timer.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace platform {

// The one loop that runs the app. Everything the app does happens in a task, a timer
// or a file-descriptor callback called from here, on the thread that drives the loop.
class RunLoop {
public:
    using Task = std::function<void()>;

    // The main loop; it runs on the system clock until a host or a test installs another.
    static RunLoop& main();

    explicit RunLoop(std::shared_ptr<Clock> clock = std::make_shared<SystemClock>());
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    Clock& clock() const { return *clock_; }
    // Replaces the clock; pending timers keep their remaining delays.
    void setClock(std::shared_ptr<Clock> clock);
    double now() const { return clock_->now(); }

    // Runs the task on a later turn of the loop, in posting order.
    void post(Task task);
    // Thread-safe: any thread may hand work to the loop; it wakes a waiting loop.
    void postFromAnyThread(Task task);
    // The phone's delayed perform: a one-shot timer.
    std::shared_ptr<Timer> after(double delay, Task task);
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Timer::Callback callback);

    // File descriptors the loop waits on (curl's sockets). Events are poll(2) flags.
    using FdCallback = std::function<void(int fd, short revents)>;
    int watch(int fd, short events, FdCallback callback);
    void unwatch(int watchId);
    struct FdWatch {
        int fd;
        short events;
    };
    std::vector<FdWatch> watchedFds() const;
    // Readable whenever a thread has posted work; hosts that drive the loop poll it.
    int wakeFd() const { return wakeFd_; }
    // Readable when the system's wall clock is set or the machine wakes from sleep; hosts that
    // drive the loop poll it too, so the loop takes a turn then.
    int clockChangeFd() const { return clockChangeFd_; }

    // Wall time moved against uptime: the clock was set, or the machine slept (uptime stands
    // still in a suspend). Handlers learn by how many seconds (negative when set back) on the
    // next turn; timers, which run on uptime, are left as they are.
    using WallClockHandler = std::function<void(double jump)>;
    int observeWallClock(WallClockHandler handler);
    void unobserveWallClock(int observerId);

    // One turn: cross-thread tasks, posted tasks, due timers, then ready descriptors,
    // waiting at most maxWait seconds (only on a real clock) when nothing is ready.
    // Returns whether anything ran.
    bool runOnce(double maxWait = 0);
    // Runs until there is nothing to do without time passing. Returns the turns run.
    int runUntilIdle();
    // Manual clock: moves time forward in steps to each due timer, running everything due
    // on the way. Real clock: runs the loop for that long.
    void advance(double seconds);
    // Real clock: runs until stop() or until the predicate holds or the time-out passes.
    bool runUntil(const std::function<bool()>& done, double timeout);
    void run();
    void stop();

    // Seconds until the next timer is due (0 when due or work is queued, -1 when none).
    double nextTimeout() const;
    bool hasPendingWork() const;
    // Timers waiting to fire on this loop; one left behind by a screen that went shows as growth.
    std::size_t scheduledTimerCount() const { return timers_.size(); }
    // Hosts that wait elsewhere (GLib) dispatch descriptors here.
    void dispatchFd(int fd, short revents);

private:
    friend class Timer;
    void schedule(const std::shared_ptr<Timer>& timer);
    void removeTimer(Timer& timer);
    bool drainTasks();
    // Only timers scheduled before the given sequence number: later ones wait for the next turn.
    bool fireDueTimers(unsigned long long scheduledBefore = ~0ULL);
    bool pollDescriptors(double maxWait);
    void drainWake();
    void rearmClockChange();
    bool noticeWallClockJump();
    double wallOffset() const { return clock_->now() - clock_->uptime(); }

    std::shared_ptr<Clock> clock_;
    std::deque<Task> tasks_;
    mutable std::mutex foreignMutex_;
    std::deque<Task> foreignTasks_;
    // Ordered by (fire time, scheduling sequence) so equal times fire in order.
    std::map<std::pair<double, unsigned long long>, std::shared_ptr<Timer>> timers_;
    unsigned long long nextSequence_ = 0;
    struct Watch {
        int fd;
        short events;
        FdCallback callback;
    };
    std::map<int, Watch> watches_;
    int nextWatchId_ = 1;
    int wakeFd_ = -1;
    int clockChangeFd_ = -1;
    double lastWallOffset_ = 0;
    std::map<int, WallClockHandler> wallClockObservers_;
    int nextWallClockObserverId_ = 1;
    bool stopped_ = false;
};

} // namespace platform
