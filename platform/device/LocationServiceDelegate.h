/*
 * The callbacks LocationService makes on its delegate; each has an empty default body, so a
 * delegate overrides only the ones it needs. UserLocation pairs a coordinate with an optional
 * heading.
 */
#pragma once

#include "platform/device/LocationCoordinate.h"

#include <optional>
#include <string>

namespace platform {

class LocationService;

struct UserLocation {
    LocationCoordinate coordinate;
    // Degrees from true north, when known.
    std::optional<double> heading;
};

class LocationServiceDelegate {
public:
    virtual ~LocationServiceDelegate() = default;
    virtual void didUpdateUserLocation(LocationService&, const UserLocation&) {}
    virtual void didUpdateUserHeading(LocationService&, const UserLocation&) {}
    virtual void didFailToLocateUser(LocationService&, const std::string& /*error*/) {}
};

} // namespace platform
