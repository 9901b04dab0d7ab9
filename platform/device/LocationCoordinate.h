#pragma once

#include <optional>
#include <string_view>

namespace platform {

// A position in degrees (WGS 84).
struct LocationCoordinate {
    double latitude = 0;
    double longitude = 0;

    // "LAT,LNG" in degrees, blanks allowed around each; nothing when unreadable or out of range.
    static std::optional<LocationCoordinate> parse(std::string_view text);
    // Great-circle distance in metres.
    double distanceTo(const LocationCoordinate& other) const;

    bool operator==(const LocationCoordinate&) const = default;
};

} // namespace platform
