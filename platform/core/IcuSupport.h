#pragma once

// Shared by the ICU-backed classes' sources only: ICU is a private dependency of the
// platform library, so no public header includes this one.

#include "platform/core/Log.h"

#include <memory>
#include <string>
#include <string_view>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace platform::icu_support {

inline icu::UnicodeString toIcu(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

inline std::string fromIcu(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The named zone, or the device's zone for an empty name. ICU turns an unknown name into
// "Etc/Unknown" (GMT); that is kept, and logged, rather than silently using the device zone.
inline std::unique_ptr<icu::TimeZone> makeZone(std::string_view name) {
    if (name.empty())
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toIcu(name)));
    icu::UnicodeString id;
    if (zone->getID(id) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID))
        log("dates: unknown time zone \"" + std::string(name) + "\", using GMT");
    return zone;
}

} // namespace platform::icu_support
