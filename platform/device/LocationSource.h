#pragma once

#include "platform/device/LocationCoordinate.h"

#include <functional>
#include <string>

namespace platform {

enum class LocationAuthorization { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

// The system's positioning behind LocationService: fixed on the desktop, driven by tests.
// Handlers run on the main run loop.
class LocationSource {
public:
    struct Handlers {
        std::function<void(const LocationCoordinate&)> fix;
        std::function<void(double degrees)> heading;
        std::function<void(const std::string& error)> failure;
    };
    virtual ~LocationSource() = default;
    virtual LocationAuthorization authorization() const = 0;
    virtual void start(Handlers handlers) = 0;
    virtual void stop() = 0;
};

} // namespace platform
