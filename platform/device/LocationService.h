#pragma once

#include "platform/device/LocationServiceDelegate.h"
#include "platform/device/LocationSource.h"

#include <memory>

namespace platform {

// User-location updates for the app. Accuracy and distance filter are settings of the
// service as a whole; the source is the system's positioning, installed by the host.
class LocationService {
public:
    static constexpr double accuracyNearestTenMeters = 10;

    LocationService();
    ~LocationService();
    LocationService(const LocationService&) = delete;
    LocationService& operator=(const LocationService&) = delete;

    static LocationAuthorization authorizationStatus();
    static void setDesiredAccuracy(double metres);
    static double desiredAccuracy();
    // Fixes closer than this to the last one reported are not reported.
    static void setDistanceFilter(double metres);
    static double distanceFilter();
    // Without one installed: authorised, but no position is known.
    static void setSource(std::shared_ptr<LocationSource> source);
    static std::shared_ptr<LocationSource> source();

    void setDelegate(std::weak_ptr<LocationServiceDelegate> delegate) { delegate_ = std::move(delegate); }
    void startUserLocationService();
    void stopUserLocationService();
    bool isUpdating() const { return updating_; }

private:
    void report(const LocationCoordinate& fix);
    void reportHeading(double degrees);
    void reportFailure(const std::string& error);

    std::weak_ptr<LocationServiceDelegate> delegate_;
    std::shared_ptr<LocationSource> running_;
    std::optional<LocationCoordinate> last_;
    bool updating_ = false;
    std::shared_ptr<LocationService*> self_;
};

} // namespace platform
