#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct DateComponents {
    int year = 0;  // calendar year, never the week-based one
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;  // 0..23
    int minute = 0;
    int second = 0;
    int weekday = 0; // 1 Sunday .. 7 Saturday
};

// The Gregorian calendar in one time zone, with the zone's full history (ICU).
class Calendar {
public:
    // An empty time zone means the device's zone.
    explicit Calendar(std::string timeZone = "Asia/Shanghai");
    ~Calendar();
    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);

    const std::string& timeZone() const { return timeZone_; }
    DateComponents components(double secondsSince1970) const;
    // Days in the month of the moment, in this zone (28..31).
    int daysInMonth(double secondsSince1970) const;
    // The moment of a wall-clock time in this zone (month 1..12).
    double date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const;

    // The app's "now": wall time of the main run loop, so a test fixes it with a ManualClock.
    static double now();

    // The device's zone for formatters and calendars made with an empty zone. An empty name
    // goes back to the host's zone (TZ and /etc/localtime).
    static void setDeviceTimeZone(std::string_view name);
    static std::string deviceTimeZone();

private:
    struct Impl;
    std::string timeZone_;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
