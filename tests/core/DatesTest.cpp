/*
 * Checks date formatting and calendar arithmetic in a named zone while the device is in a
 * different zone. The fixture sets both the process TZ and Calendar's device zone to New York,
 * then restores both in TearDown. DateFormatter is tested for its pattern letters, a zone and
 * locale that can change after construction, and copies that stay independent. Calendar is tested
 * for wall-clock components, days in a month and now(), which follows the main RunLoop's clock.
 */
#include "platform/core/Calendar.h"
#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/RunLoop.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>

using platform::Calendar;
using platform::DateFormatter;

namespace {

// The device sits in New York, so any answer that leaks the device's zone into a
// Shanghai date shows up as a wrong hour or day.
class DatesTest : public ::testing::Test {
protected:
    // The caller's TZ is saved so TearDown can restore it or unset it. tzset makes the C library
    // read the new TZ value.
    void SetUp() override {
        if (const char* tz = std::getenv("TZ"))
            previousTz_ = tz;
        ::setenv("TZ", "America/New_York", 1);
        ::tzset();
        // Calendar keeps its own device zone, separate from TZ, so it is set here as well.
        Calendar::setDeviceTimeZone("America/New_York");
    }
    void TearDown() override {
        if (previousTz_)
            ::setenv("TZ", previousTz_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        Calendar::setDeviceTimeZone("");
    }

    std::optional<std::string> previousTz_;
    // Dates passed to shanghai_.date are read as Shanghai wall-clock times.
    Calendar shanghai_{"Asia/Shanghai"};
};

constexpr double kJuly1988Utc = 583718400; // 1988-07-01 00:00 UTC, date -d

// Epoch 0 shows as 08:00 in Shanghai, which is UTC+8. "YYYY" is the week-based year, so 29
// December 2015, which falls in a week counted as part of 2016, prints 2016. Adding 180 days to
// the July 1988 instant moves it past the end of daylight saving, so the hour drops from 09 to 08.
// The .9 of a second does not change the minute.
TEST_F(DatesTest, FormatsInTheNamedZoneWhateverTheDevicesZone) {
    double dec29 = shanghai_.date(2015, 12, 29, 12, 0);
    struct Case {
        const char* pattern;
        const char* zone;
        double when;
        const char* expected;
    } cases[] = {
        {"yyyy-MM-dd HH:mm", "Asia/Shanghai", 0, "1970-01-01 08:00"},
        {"yyyy-MM-dd HH:mm", "", 0, "1969-12-31 19:00"},
        {"yyyy", "Asia/Shanghai", dec29, "2015"},
        {"YYYY", "Asia/Shanghai", dec29, "2016"},
        {"yyyy-MM-dd", "Asia/Shanghai", dec29, "2015-12-29"},
        // China kept daylight-saving time from 1986 to 1991.
        {"HH:mm", "Asia/Shanghai", kJuly1988Utc, "09:00"},
        {"HH:mm", "Asia/Shanghai", kJuly1988Utc + 180 * 86400, "08:00"},
        {"EEEE", "Asia/Shanghai", 0, "星期四"},
        {"MM-dd HH:mm", "Asia/Shanghai", 1450000000.9, "12-13 17:46"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateFormatter(c.pattern, c.zone).format(c.when), c.expected) << c.pattern << " " << c.when;
}

TEST_F(DatesTest, FormatterFollowsChangesAndSurvivesCopies) {
    DateFormatter formatter("HH:mm", "Asia/Shanghai");
    // The copy keeps the Shanghai zone after the original is switched to UTC.
    DateFormatter copy = formatter;
    formatter.setTimeZone("UTC");
    EXPECT_EQ(formatter.format(0), "00:00");
    EXPECT_EQ(copy.format(0), "08:00");
    formatter.setPattern("yyyy/M/d");
    EXPECT_EQ(formatter.format(0), "1970/1/1");
    // With the en_US locale, EEE gives "Thu", whereas the default locale gave 星期四 for the same
    // day.
    formatter.setLocale("en_US");
    formatter.setPattern("EEE");
    EXPECT_EQ(formatter.format(0), "Thu");
}

// Weekday counts Sunday as 1. For example, 1 January 1970 was a Thursday and gives 5, and 3
// January 2016 was a Sunday and gives 1.
TEST_F(DatesTest, CalendarComponentsAreTheZonesWallClock) {
    struct Case {
        double when;
        platform::DateComponents expected;
    } cases[] = {
        {0, {1970, 1, 1, 8, 0, 0, 5}},
        // Just after midnight in Shanghai is still Monday afternoon in New York.
        {shanghai_.date(2015, 12, 29, 0, 5), {2015, 12, 29, 0, 5, 0, 3}},
        {shanghai_.date(2016, 1, 3, 23, 59, 59), {2016, 1, 3, 23, 59, 59, 1}},
        {kJuly1988Utc, {1988, 7, 1, 9, 0, 0, 6}},
    };
    for (const auto& c : cases) {
        auto got = shanghai_.components(c.when);
        const auto& want = c.expected;
        EXPECT_EQ(
            (std::array{got.year, got.month, got.day, got.hour, got.minute, got.second, got.weekday}),
            (std::array{want.year, want.month, want.day, want.hour, want.minute, want.second, want.weekday}))
            << c.when;
    }
}

// 2016 is a leap year and gets 29 days, while 2015 gets 28. The last case proves the month is
// taken in Shanghai: 00:30 on 1 March in Shanghai is 29 February in New York, yet the answer is
// March's 31.
TEST_F(DatesTest, DaysInMonthInTheCalendarsZone) {
    struct Case {
        int year, month, day, hour;
        int expected;
    } cases[] = {
        {2016, 2, 10, 12, 29},
        {2015, 2, 10, 12, 28},
        {2015, 12, 31, 23, 31},
        {2015, 4, 1, 0, 30},
        // 00:30 on 1 March in Shanghai is still February in New York.
        {2016, 3, 1, 0, 31},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shanghai_.daysInMonth(shanghai_.date(c.year, c.month, c.day, c.hour)), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
}

TEST_F(DatesTest, NowIsTheMainLoopsClock) {
    auto& loop = platform::RunLoop::main();
    // A ManualClock stays fixed, so now() matches exactly and only moves when the loop is
    // advanced.
    loop.setClock(std::make_shared<platform::ManualClock>(1'450'000'000.0));
    EXPECT_EQ(Calendar::now(), 1'450'000'000.0);
    loop.advance(90);
    EXPECT_EQ(Calendar::now(), 1'450'000'090.0);
    // The system clock is put back so later tests see real time. It is then checked to be within 5
    // seconds of time().
    loop.setClock(std::make_shared<platform::SystemClock>());
    EXPECT_NEAR(Calendar::now(), static_cast<double>(std::time(nullptr)), 5);
}

} // namespace
