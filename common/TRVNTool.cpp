/*
 * Static helpers shared by the screens: user defaults that are saved on every write, date texts in
 * one fixed time zone, order status names, archive files in the documents folder, text measuring,
 * dialling and a red badge label. Every date function goes through `formatted`, which builds one
 * formatter per pattern and then reuses it. `timeToString` compares calendar days by formatting
 * both times as "yyyy-MM-dd" and splitting that text back into numbers. The formatter cache is the
 * only state kept between calls.
 */
#include "common/TRVNTool.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Archive.h"
#include "platform/core/Calendar.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/PhoneCall.h"
#include "platform/ui/Label.h"

#include <array>
#include <map>

using platform::Value;

void TRVNTool::setSomeObject(const Value& value, std::string_view key) {
    auto& defaults = platform::UserDefaults::standard();
    // A null value deletes the key rather than storing a null, so `someObjectForKey` then reads it
    // as absent.
    if (value.is_null()) {
        defaults.removeObject(key);
    } else {
        defaults.setObject(value, key);
    }
    // Each write is flushed at once, so a value set just before the process ends is still there at
    // the next launch.
    defaults.synchronize();
}

Value TRVNTool::someObjectForKey(std::string_view key) {
    return platform::UserDefaults::standard().objectForKey(key);
}

namespace {

// Making an ICU formatter costs far more than formatting; a card's times take several a fill.
// The patterns are the screens' own literals, so the set stays small.
std::string formatted(double seconds, std::string_view pattern) {
    // Keyed by pattern with `std::less<>`, so `find` can take the string_view directly; a string
    // is built only when a new pattern is added. Entries are never removed.
    static std::map<std::string, platform::DateFormatter, std::less<>> formatters;
    auto found = formatters.find(pattern);
    if (found == formatters.end()) {
        found = formatters.emplace(pattern, platform::DateFormatter(std::string(pattern), TRVNTool::timeZone))
                    .first;
    }
    return found->second.format(seconds);
}

// Year, month and day as numbers, read back from "yyyy-MM-dd" the way the screens always did.
std::array<long long, 3> yearMonthDay(double seconds) {
    // Splitting on '-' gives year, month and day in that order; a part that is missing leaves its
    // slot at 0.
    auto parts = TRVNTool::array(formatted(seconds, "yyyy-MM-dd"));
    std::array<long long, 3> numbers{};
    for (std::size_t i = 0; i < numbers.size() && i < parts.size(); ++i) {
        numbers[i] = platform::integerValue(parts[i]);
    }
    return numbers;
}

} // namespace

std::string TRVNTool::timeToString(double seconds) {
    auto then = yearMonthDay(seconds);
    auto today = yearMonthDay(platform::Calendar::now());
    std::string time = formatted(seconds, "HH:mm");
    // Compares year, month and day together, so a time earlier today still reads as today.
    if (then == today) {
        return "今天  " + time;
    }
    // Tomorrow means the same year and month with a day one greater, for example day 11 when today
    // is day 10. A next day that falls in another month or year gets the dated form.
    if (then[0] == today[0] && then[1] == today[1] && then[2] == today[2] + 1) {
        return "明天  " + time;
    }
    // Any other day, past or future, gets the full date, the weekday name and the time, separated
    // by two spaces each.
    return formatted(seconds, "yyyy-MM-dd") + "  " + getWeekdayFromDate(seconds) + "  " + time;
}

std::string TRVNTool::timeToString(double seconds, std::string_view dateFormat) {
    return formatted(seconds, dateFormat);
}

std::string TRVNTool::getWeekdayFromDate(double seconds) {
    static const std::array<const char*, 7> names{"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
    int weekday = platform::Calendar(timeZone).components(seconds).weekday;
    // The calendar numbers Sunday as 1, which is why the table starts with Sunday; a weekday
    // outside 1..7 gives an empty text instead of indexing past the table.
    if (weekday < 1 || weekday > 7) {
        return "";
    }
    return names[static_cast<std::size_t>(weekday - 1)];
}

std::vector<std::string> TRVNTool::array(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Each dash closes one part, so "1-2-3" gives {"1", "2", "3"} and "a--b" gives {"a", "", "b"}.
    for (std::size_t dash = text.find('-'); dash != std::string_view::npos; dash = text.find('-', start)) {
        parts.emplace_back(text.substr(start, dash - start));
        start = dash + 1;
    }
    // The text after the last dash is always added, so an empty text or one with no dash gives a
    // single part.
    parts.emplace_back(text.substr(start));
    return parts;
}

std::optional<std::string> TRVNTool::status(long long code) {
    static const std::array<const char*, 5> names{"待接单", "已接单", "待付款", "交易完成", "交易取消"};
    // The code is the index into the table: 0 is the first name and 4 the last, while -1 or 5 give
    // nothing.
    if (code < 0 || code >= static_cast<long long>(names.size())) {
        return std::nullopt;
    }
    return names[static_cast<std::size_t>(code)];
}

std::string TRVNTool::getFilePath(std::string_view fileName) {
    // Every archive file lives directly in the app's documents folder under the name it is given.
    return (platform::AppPaths::documents() / std::string(fileName)).string();
}

bool TRVNTool::writeData(const Value& object, std::string_view fileName) {
    return platform::Archive::write(object, getFilePath(fileName));
}

Value TRVNTool::readData(std::string_view fileName) {
    return platform::Archive::read(getFilePath(fileName));
}

platform::Size TRVNTool::calculationTextSize(const std::string& text, const platform::Font& font,
                                             platform::Size size, platform::LineBreakMode model) {
    return platform::TextMeasure::size(text, font, size, model);
}

bool TRVNTool::callPhone(std::string_view number, const std::shared_ptr<platform::View>&) {
    return platform::PhoneCall::call(number);
}

int TRVNTool::currentMonthDays(double seconds) {
    return platform::Calendar(timeZone).daysInMonth(seconds);
}

std::shared_ptr<platform::Label> TRVNTool::smallRed(platform::Rect frame,
                                                    const std::shared_ptr<platform::View>& view) {
    auto badge = platform::Label::make(frame);
    badge->setBackgroundColor(platform::Color::pureRed());
    badge->setTextColor(platform::Color::white());
    badge->setTextAlignment(platform::TextAlignment::Center);
    badge->setFont(platform::Font::systemFont(12));
    badge->setTag(98);
    // Half the frame's height rounds the ends fully, so a 16-point-high badge gets a radius of 8
    // and becomes a pill or a circle.
    badge->setCornerRadius(frame.height() / 2);
    badge->setClipsToBounds(true);
    // The badge is added to the view only when one is given; either way it is returned for the
    // caller to fill in.
    if (view) {
        view->addSubview(badge);
    }
    return badge;
}
