/*
 * Turns a notification into the dictionary kept on disk and back; fromValue checks the date range,
 * the repeat string, the badge and every text field before filling a fresh notification, so a
 * malformed entry yields nothing rather than a half-filled one.
 */
#include "platform/device/LocalNotification.h"

#include <algorithm>
#include <limits>

namespace platform {

Value LocalNotification::toValue() const {
    // The repeat interval is written as "day" or "none", the only two strings fromValue accepts
    // back.
    return {{"fireDate", fireDate},
            {"timeZone", timeZone},
            {"repeatInterval", repeatInterval == Repeat::Day ? "day" : "none"},
            {"soundName", soundName},
            {"alertBody", alertBody},
            {"alertAction", alertAction},
            {"userInfo", userInfo},
            {"applicationIconBadgeNumber", applicationIconBadgeNumber}};
}

std::optional<LocalNotification> LocalNotification::fromValue(const Value& entry) {
    if (!entry.is_object())
        return std::nullopt;
    const Value& fireDate = objectForKey(entry, "fireDate");
    const Value& repeat = objectForKey(entry, "repeatInterval");
    const Value& badge = objectForKey(entry, "applicationIconBadgeNumber");
    // Dates before 1970 or past the year 5000 were never scheduled, and would overflow the
    // arithmetic of days that a daily one goes through.
    if (!fireDate.is_number() || !(fireDate.get<double>() >= 0 && fireDate.get<double>() < 1e11) ||
        !repeat.is_string() || (repeat != "day" && repeat != "none") || !badge.is_number_integer())
        return std::nullopt;
    LocalNotification n;
    // A single text field that is not a string rejects the whole entry.
    for (auto [key, field] : {std::pair{"timeZone", &n.timeZone},
                              {"soundName", &n.soundName},
                              {"alertBody", &n.alertBody},
                              {"alertAction", &n.alertAction}}) {
        const Value& text = objectForKey(entry, key);
        if (!text.is_string())
            return std::nullopt;
        *field = text.get<std::string>();
    }
    n.fireDate = fireDate.get<double>();
    n.repeatInterval = repeat == "day" ? Repeat::Day : Repeat::None;
    // A badge beyond the int range, such as 3000000000, becomes 2147483647 instead of wrapping.
    n.applicationIconBadgeNumber = static_cast<int>(std::clamp<long long>(
        integerValue(badge), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // Taken without any check of its shape.
    n.userInfo = objectForKey(entry, "userInfo");
    return n;
}

} // namespace platform
