/*
 * Keeps the pattern, zone and locale as strings and builds an ICU SimpleDateFormat from them.
 * Every setter rebuilds it, so the formatter matches the three strings. A pattern ICU rejects
 * leaves no formatter, and format() then returns empty text. Copies rebuild from the strings
 * instead of sharing the ICU object.
 */
#include "platform/core/DateFormatter.h"

#include "platform/core/IcuSupport.h"

#include <unicode/smpdtfmt.h>

namespace platform {

struct DateFormatter::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::DateFormatter(std::string pattern, std::string timeZone, std::string locale)
    : pattern_(std::move(pattern)), timeZone_(std::move(timeZone)), locale_(std::move(locale)),
      impl_(std::make_unique<Impl>()) {
    rebuild();
}

DateFormatter::~DateFormatter() = default;

DateFormatter::DateFormatter(const DateFormatter& other)
    : DateFormatter(other.pattern_, other.timeZone_, other.locale_) {}

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
    // Builds a full copy first and then move-assigns it, so this object's Impl is replaced only
    // once the new one exists.
    if (this != &other)
        *this = DateFormatter(other);
    return *this;
}

DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

void DateFormatter::setPattern(std::string pattern) {
    pattern_ = std::move(pattern);
    rebuild();
}

void DateFormatter::setTimeZone(std::string timeZone) {
    timeZone_ = std::move(timeZone);
    rebuild();
}

void DateFormatter::setLocale(std::string locale) {
    locale_ = std::move(locale);
    rebuild();
}

void DateFormatter::rebuild() {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(
        icu_support::toIcu(pattern_), icu::Locale::createFromName(locale_.c_str()), status);
    // The old formatter is dropped as well, so format() gives "" instead of text in the previous
    // pattern.
    if (U_FAILURE(status)) {
        log("dates: unusable pattern \"" + pattern_ + "\": " + u_errorName(status));
        impl_->format.reset();
        return;
    }
    // An empty zone takes the default zone as it is at this rebuild; a later device-zone change
    // applies only after a setter runs again.
    format->adoptTimeZone(icu_support::makeZone(timeZone_).release());
    impl_->format = std::move(format);
}

std::string DateFormatter::format(double secondsSince1970) const {
    if (!impl_->format)
        return {};
    icu::UnicodeString text;
    // Seconds become ICU's milliseconds: 1.5 becomes 1500.
    impl_->format->format(static_cast<UDate>(secondsSince1970 * 1000.0), text);
    return icu_support::fromIcu(text);
}

} // namespace platform
