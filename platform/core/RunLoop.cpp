#include "platform/core/RunLoop.h"

#include "platform/core/Check.h"
#include "platform/core/Log.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace platform {

RunLoop& RunLoop::main() {
    // Never destroyed: timers still pending at exit hold views and controllers, whose teardown
    // would reach singletons (the notification centre) that exit has already destroyed.
    static RunLoop* loop = new RunLoop;
    return *loop;
}

RunLoop::RunLoop(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // A loop asleep on uptime would not see wall time jump (a suspend stops uptime) until its
    // next timer, hours late. A wall-clock timer that the kernel cancels whenever the clock is
    // set, and on every resume, wakes it without a periodic tick.
    clockChangeFd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (clockChangeFd_ < 0)
        log(std::string("run loop: cannot watch the wall clock (") + std::strerror(errno) +
            "); a clock change is noticed only on the next turn");
    rearmClockChange();
    lastWallOffset_ = wallOffset();
}

RunLoop::~RunLoop() {
    for (auto& [key, timer] : timers_)
        timer->loop_ = nullptr;
    for (int fd : {wakeFd_, clockChangeFd_})
        if (fd >= 0)
            close(fd);
}

void RunLoop::rearmClockChange() {
    if (clockChangeFd_ < 0)
        return;
    uint64_t expirations;
    while (read(clockChangeFd_, &expirations, sizeof expirations) > 0) {
    }
    // Never due by itself: only a clock change or a resume makes it readable.
    itimerspec never{};
    never.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
    if (timerfd_settime(clockChangeFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr) == 0)
        return;
    // The clock changed since the read: the timer is armed all the same, and the change is
    // seen by this turn's comparison of the clocks.
    if (errno == ECANCELED)
        return;
    log(std::string("run loop: cannot watch the wall clock (") + std::strerror(errno) +
        "); a clock change is noticed only on the next turn");
    // A GLib source polling it drops it before its next wait.
    close(clockChangeFd_);
    clockChangeFd_ = -1;
}

int RunLoop::observeWallClock(WallClockHandler handler) {
    int id = nextWallClockObserverId_++;
    wallClockObservers_[id] = std::move(handler);
    return id;
}

void RunLoop::unobserveWallClock(int observerId) {
    wallClockObservers_.erase(observerId);
}

bool RunLoop::noticeWallClockJump() {
    // Below this the two clocks only drift apart (time adjustments slew both a little).
    constexpr double kJump = 1.0;
    double offset = wallOffset();
    double jump = offset - lastWallOffset_;
    lastWallOffset_ = offset;
    if (std::abs(jump) < kJump)
        return false;
    std::vector<int> ids;
    for (const auto& [id, handler] : wallClockObservers_)
        ids.push_back(id);
    for (int id : ids) {
        auto it = wallClockObservers_.find(id);
        if (it == wallClockObservers_.end())
            continue;
        auto handler = it->second; // may unobserve itself
        handler(jump);
    }
    return true;
}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
    double oldUptime = clock_->uptime();
    clock_ = std::move(clock);
    double newUptime = clock_->uptime();
    decltype(timers_) moved;
    for (auto& [key, timer] : timers_) {
        timer->fireTime_ = timer->fireTime_ - oldUptime + newUptime;
        moved.emplace(std::make_pair(timer->fireTime_, key.second), timer);
    }
    timers_.swap(moved);
    lastWallOffset_ = wallOffset();
}

void RunLoop::post(Task task) {
    PLATFORM_CHECK(this != &main() || isMainThread(), "other threads hand work over with postFromAnyThread");
    tasks_.push_back(std::move(task));
}

void RunLoop::postFromAnyThread(Task task) {
    {
        std::lock_guard lock(foreignMutex_);
        foreignTasks_.push_back(std::move(task));
    }
    uint64_t one = 1;
    if (wakeFd_ >= 0 && write(wakeFd_, &one, sizeof one) < 0 && errno != EAGAIN)
        log("run loop: cannot wake the loop");
}

std::shared_ptr<Timer> RunLoop::after(double delay, Task task) {
    return scheduleTimer(delay, false, [task = std::move(task)](Timer&) { task(); });
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Timer::Callback callback) {
    if (!(interval >= 0))
        interval = 0;
    // A repeating timer of no interval would spin the loop; the phone uses 0.1 ms then.
    if (repeats && interval < 0.0001)
        interval = 0.0001;
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(callback)));
    timer->fireTime_ = clock_->uptime() + interval;
    schedule(timer);
    return timer;
}

void RunLoop::schedule(const std::shared_ptr<Timer>& timer) {
    timer->loop_ = this;
    timer->sequence_ = nextSequence_++;
    timers_.emplace(std::make_pair(timer->fireTime_, timer->sequence_), timer);
}

void RunLoop::removeTimer(Timer& timer) {
    timers_.erase({timer.fireTime_, timer.sequence_});
}

int RunLoop::watch(int fd, short events, FdCallback callback) {
    int id = nextWatchId_++;
    watches_[id] = Watch{fd, events, std::move(callback)};
    return id;
}

void RunLoop::unwatch(int watchId) {
    watches_.erase(watchId);
}

std::vector<RunLoop::FdWatch> RunLoop::watchedFds() const {
    std::vector<FdWatch> result;
    for (const auto& [id, w] : watches_)
        result.push_back({w.fd, w.events});
    return result;
}

void RunLoop::dispatchFd(int fd, short revents) {
    std::vector<int> ids;
    for (const auto& [id, w] : watches_)
        if (w.fd == fd)
            ids.push_back(id);
    for (int id : ids) {
        auto it = watches_.find(id);
        if (it == watches_.end())
            continue;
        auto callback = it->second.callback; // may unwatch itself
        callback(fd, revents);
    }
}

void RunLoop::drainWake() {
    uint64_t count;
    while (wakeFd_ >= 0 && read(wakeFd_, &count, sizeof count) > 0) {
    }
}

bool RunLoop::drainTasks() {
    std::deque<Task> foreign;
    {
        std::lock_guard lock(foreignMutex_);
        foreign.swap(foreignTasks_);
    }
    bool ran = !foreign.empty();
    for (auto& task : foreign)
        task();
    // Only the tasks queued before this turn; tasks they post run on the next turn.
    std::deque<Task> batch;
    batch.swap(tasks_);
    ran = ran || !batch.empty();
    for (auto& task : batch)
        task();
    return ran;
}

bool RunLoop::fireDueTimers(unsigned long long scheduledBefore) {
    bool ran = false;
    double now = clock_->uptime();
    // Fire only those due now, in order; a timer scheduled by a callback waits for the next turn.
    std::vector<std::shared_ptr<Timer>> due;
    for (auto it = timers_.begin(); it != timers_.end() && it->first.first <= now; ++it) {
        if (it->first.second < scheduledBefore)
            due.push_back(it->second);
    }
    for (auto& timer : due) {
        if (!timer->valid_)
            continue;
        removeTimer(*timer);
        ran = true;
        auto callback = timer->callback_;
        if (timer->repeats_) {
            double next = timer->fireTime_ + timer->interval_;
            if (next <= now) // late by a whole interval: skip the missed beats
                next = now + timer->interval_ - std::fmod(now - timer->fireTime_, timer->interval_);
            timer->fireTime_ = next;
            schedule(timer);
        } else {
            timer->valid_ = false;
            timer->loop_ = nullptr;
            timer->callback_ = nullptr;
        }
        if (callback)
            callback(*timer);
    }
    return ran;
}

bool RunLoop::pollDescriptors(double maxWait) {
    std::vector<pollfd> fds;
    fds.push_back({wakeFd_, POLLIN, 0});
    fds.push_back({clockChangeFd_, POLLIN, 0}); // poll skips a negative descriptor
    for (const auto& [id, w] : watches_)
        fds.push_back({w.fd, w.events, 0});
    // To the nanosecond: a wait rounded up to whole milliseconds made every timer up to 1 ms late.
    timespec timeout{0, 0};
    if (clock_->isReal() && maxWait > 0) {
        double next = nextTimeout();
        double wait = next < 0 ? maxWait : std::min(maxWait, next);
        auto nanoseconds = static_cast<long long>(std::ceil(wait * 1e9));
        timeout = {static_cast<time_t>(nanoseconds / 1'000'000'000),
                   static_cast<long>(nanoseconds % 1'000'000'000)};
    }
    int ready = ::ppoll(fds.data(), fds.size(), &timeout, nullptr);
    if (ready <= 0)
        return false;
    bool ran = false;
    if (fds[0].revents)
        drainWake();
    if (fds[1].revents) {
        rearmClockChange();
        ran = noticeWallClockJump() || ran;
    }
    // A socket's work can outlast a timer's due time: such a timer fires before the next socket
    // is served, not after all of them. Timers those callbacks schedule still wait for a turn.
    const unsigned long long scheduledBefore = nextSequence_;
    for (size_t i = 2; i < fds.size(); ++i) {
        if (fds[i].revents) {
            dispatchFd(fds[i].fd, fds[i].revents);
            ran = true;
            fireDueTimers(scheduledBefore);
        }
    }
    return ran;
}

bool RunLoop::runOnce(double maxWait) {
    PLATFORM_CHECK(this != &main() || isMainThread(), "the main run loop runs on the main thread");
    bool ran = noticeWallClockJump();
    ran = drainTasks() || ran;
    ran = fireDueTimers() || ran;
    bool wait = !ran && maxWait > 0 && !hasPendingWork();
    ran = pollDescriptors(wait ? maxWait : 0) || ran;
    if (!ran)
        ran = fireDueTimers();
    return ran;
}

int RunLoop::runUntilIdle() {
    // A task that re-posts itself forever would never let the loop idle; stop and say so.
    constexpr int kMaxTurns = 100000;
    int turns = 0;
    while (runOnce(0)) {
        if (++turns >= kMaxTurns) {
            log("run loop: still busy after " + std::to_string(kMaxTurns) + " turns; giving up");
            break;
        }
    }
    return turns;
}

void RunLoop::advance(double seconds) {
    if (clock_->isReal()) {
        double end = clock_->uptime() + seconds;
        while (clock_->uptime() < end)
            runOnce(end - clock_->uptime());
        return;
    }
    Clock& clock = *clock_;
    double end = clock.uptime() + seconds;
    runUntilIdle();
    while (true) {
        double next = nextTimeout();
        if (next < 0 || clock.uptime() + next > end)
            break;
        clock.advanceBy(next);
        runUntilIdle();
    }
    if (end > clock.uptime())
        clock.advanceBy(end - clock.uptime());
    runUntilIdle();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeout) {
    double end = clock_->uptime() + timeout;
    stopped_ = false;
    while (!done()) {
        if (stopped_ || clock_->uptime() >= end)
            return done();
        if (!clock_->isReal()) {
            double next = nextTimeout();
            if (!runOnce(0)) {
                if (next < 0)
                    return done();
                clock_->advanceBy(next);
            }
            continue;
        }
        runOnce(std::min(0.05, end - clock_->uptime()));
    }
    return true;
}

void RunLoop::run() {
    stopped_ = false;
    while (!stopped_)
        runOnce(clock_->isReal() ? 1.0 : 0);
}

void RunLoop::stop() {
    stopped_ = true;
}

double RunLoop::nextTimeout() const {
    if (hasPendingWork())
        return 0;
    if (timers_.empty())
        return -1;
    return std::max(0.0, timers_.begin()->first.first - clock_->uptime());
}

bool RunLoop::hasPendingWork() const {
    if (!tasks_.empty())
        return true;
    std::lock_guard lock(foreignMutex_);
    return !foreignTasks_.empty();
}

} // namespace platform
