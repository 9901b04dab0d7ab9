#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A notification the app schedules for itself.
struct LocalNotification {
    enum class Repeat { None, Day };
    // The sound name that stands for the platform's own notification sound.
    static constexpr const char* defaultSoundName = "default";

    // Seconds since 1970.
    double fireDate = 0;
    // IANA name; empty means the system's default. A daily notification keeps its wall-clock
    // time in this zone across daylight-saving changes.
    std::string timeZone;
    Repeat repeatInterval = Repeat::None;
    // A bundle sound file name ("NewServiceOrders.wav"), defaultSoundName, or empty for silence.
    std::string soundName;
    std::string alertBody;
    std::string alertAction;
    Value userInfo;
    int applicationIconBadgeNumber = 0;

    // Given by the scheduler; tells scheduled copies apart for cancelling.
    std::uint64_t identifier = 0;

    // As a dictionary (the identifier aside): what the app is handed and what is kept on disk.
    Value toValue() const;
    // Nothing unless the dictionary has exactly the shape toValue gives.
    static std::optional<LocalNotification> fromValue(const Value& entry);
};

} // namespace platform
