#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Dates as text, with ICU's patterns and time-zone history: "yyyy" is the calendar year and
// "YYYY" the week-based year, as ICU defines them. Main thread only.
class DateFormatter {
public:
    // An empty time zone means the device's zone (Calendar::deviceTimeZone()).
    explicit DateFormatter(std::string pattern = "yyyy-MM-dd HH:mm", std::string timeZone = "",
                           std::string locale = "zh_CN");
    ~DateFormatter();
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    void setPattern(std::string pattern);
    void setTimeZone(std::string timeZone);
    void setLocale(std::string locale);
    const std::string& pattern() const { return pattern_; }
    const std::string& timeZone() const { return timeZone_; }
    const std::string& locale() const { return locale_; }

    // The moment (seconds since 1970, UTC) as text; "" when the pattern is unusable.
    std::string format(double secondsSince1970) const;

private:
    struct Impl;
    void rebuild();

    std::string pattern_;
    std::string timeZone_;
    std::string locale_;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
