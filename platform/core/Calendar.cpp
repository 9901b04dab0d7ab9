/*
 * Wraps an ICU Gregorian calendar for one zone. The constructor builds a prototype in that zone
 * with the root locale and Gregorian rules for every date. Each query clones the prototype and
 * sets the moment or the fields on the clone, so a const Calendar answers without changing.
 * Moments are seconds since 1970 as doubles, scaled to and from ICU's milliseconds. now() and the
 * device-zone functions are static and act on process-wide state.
 */
#include "platform/core/Calendar.h"

#include "platform/core/IcuSupport.h"
#include "platform/core/RunLoop.h"

#include <limits>
#include <unicode/gregocal.h>

namespace platform {

struct Calendar::Impl {
    std::unique_ptr<icu::GregorianCalendar> prototype;

    // ICU calendars change as they compute, so each question works on its own copy.
    std::unique_ptr<icu::Calendar> at(double secondsSince1970) const {
        std::unique_ptr<icu::Calendar> calendar(prototype->clone());
        UErrorCode status = U_ZERO_ERROR;
        calendar->setTime(static_cast<UDate>(secondsSince1970 * 1000.0), status);
        return calendar;
    }
};

Calendar::Calendar(std::string timeZone) : timeZone_(std::move(timeZone)), impl_(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    impl_->prototype = std::make_unique<icu::GregorianCalendar>(icu_support::makeZone(timeZone_).release(),
                                                                icu::Locale::getRoot(), status);
    // Gregorian rules for every date, with no switch-over from the Julian calendar in 1582.
    impl_->prototype->setGregorianChange(-std::numeric_limits<double>::max(), status);
}

Calendar::~Calendar() = default;

// A copy builds a fresh prototype from the zone name instead of cloning the other's.
Calendar::Calendar(const Calendar& other) : Calendar(other.timeZone_) {}

Calendar& Calendar::operator=(const Calendar& other) {
    if (this != &other) {
        timeZone_ = other.timeZone_;
        impl_->prototype.reset(other.impl_->prototype->clone());
    }
    return *this;
}

DateComponents Calendar::components(double secondsSince1970) const {
    auto calendar = impl_->at(secondsSince1970);
    UErrorCode status = U_ZERO_ERROR;
    DateComponents parts;
    // The extended year counts on through zero, so the year before year 1 is 0, then -1, instead
    // of a count within an era.
    parts.year = calendar->get(UCAL_EXTENDED_YEAR, status);
    // ICU numbers January 0, hence the +1 here and the -1 in date().
    parts.month = calendar->get(UCAL_MONTH, status) + 1;
    parts.day = calendar->get(UCAL_DAY_OF_MONTH, status);
    parts.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    parts.minute = calendar->get(UCAL_MINUTE, status);
    parts.second = calendar->get(UCAL_SECOND, status);
    parts.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    return parts;
}

int Calendar::daysInMonth(double secondsSince1970) const {
    auto calendar = impl_->at(secondsSince1970);
    UErrorCode status = U_ZERO_ERROR;
    // The real length of the moment's month, e.g. 29 for February in a leap year; 0 when ICU
    // reports an error.
    int days = calendar->getActualMaximum(UCAL_DAY_OF_MONTH, status);
    return U_SUCCESS(status) ? days : 0;
}

double Calendar::date(int year, int month, int day, int hour, int minute, int second) const {
    std::unique_ptr<icu::Calendar> calendar(impl_->prototype->clone());
    // Clearing drops the clone's moment, so fields not set below, such as milliseconds, start at
    // zero.
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, year);
    calendar->set(UCAL_MONTH, month - 1);
    calendar->set(UCAL_DAY_OF_MONTH, day);
    calendar->set(UCAL_HOUR_OF_DAY, hour);
    calendar->set(UCAL_MINUTE, minute);
    calendar->set(UCAL_SECOND, second);
    UErrorCode status = U_ZERO_ERROR;
    // ICU calendars are lenient by default, so out-of-range fields roll over: month 13 becomes
    // January of the next year.
    return calendar->getTime(status) / 1000.0;
}

double Calendar::now() {
    return RunLoop::main().now();
}

void Calendar::setDeviceTimeZone(std::string_view name) {
    // An empty name brings back the zone ICU detects on the host; adoptDefault takes ownership of
    // the zone either way.
    if (name.empty())
        icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
    else
        icu::TimeZone::adoptDefault(icu_support::makeZone(name).release());
}

std::string Calendar::deviceTimeZone() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    return icu_support::fromIcu(zone->getID(id));
}

} // namespace platform
