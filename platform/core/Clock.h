#pragma once

#include <memory>

namespace platform {

// Where the run loop reads time. `now` is wall time in seconds since 1970 (dates read it);
// `uptime` is monotonic seconds (timers read it).
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual double uptime() const = 0;
    // Whether time moves by itself; the run loop may then wait for it.
    virtual bool isReal() const = 0;
    // Moves time on where it moves only when told (the run loop's advance); real time ignores it.
    virtual void advanceBy(double /*seconds*/) {}
};

class SystemClock : public Clock {
public:
    double now() const override;
    double uptime() const override;
    bool isReal() const override { return true; }
};

// Time that moves only when a test says so: a 5-second delay is exact and instant.
class ManualClock : public Clock {
public:
    explicit ManualClock(double startNow = 1'450'000'000.0) : now_(startNow) {}
    double now() const override { return now_; }
    double uptime() const override { return uptime_; }
    bool isReal() const override { return false; }

    // Wall time alone, as when the clock is set or the machine wakes from sleep; uptime stays.
    void setNow(double secondsSince1970) { now_ = secondsSince1970; }
    // Moves both clocks; the run loop's advance() is the way tests fire timers on the way.
    void advanceBy(double seconds) override {
        now_ += seconds;
        uptime_ += seconds;
    }

private:
    double now_;
    double uptime_ = 0;
};

} // namespace platform
