/*
 * Passes position, heading and failure reports from a LocationSource to one instance's delegate.
 * Accuracy, distance filter and source live in one static Settings shared by every instance.
 * startUserLocationService gives the source handlers that reach the instance through a weak
 * pointer to self_, and only while updating_ is set; the destructor nulls that pointer, so late
 * reports go nowhere. report drops fixes closer than the distance filter to the last one kept and
 * logs a rounded position.
 */
#include "platform/device/LocationService.h"

#include "platform/core/Log.h"
#include "platform/core/Number.h"
#include "platform/device/FixedLocationSource.h"

namespace platform {
namespace {

struct Settings {
    double accuracy = LocationService::accuracyNearestTenMeters;
    double distanceFilter = 0;
    std::shared_ptr<LocationSource> source;
};

// A function-local static made on first use; all LocationService instances read and write this one
// object.
Settings& settings() {
    static Settings value;
    return value;
}

} // namespace

// self_ is the handle the source's handlers hold weakly; it points at this instance until the
// destructor nulls it.
LocationService::LocationService() : self_(std::make_shared<LocationService*>(this)) {}

LocationService::~LocationService() {
    *self_ = nullptr;
    stopUserLocationService();
}

LocationAuthorization LocationService::authorizationStatus() {
    return source()->authorization();
}
void LocationService::setDesiredAccuracy(double metres) {
    settings().accuracy = metres;
}
double LocationService::desiredAccuracy() {
    return settings().accuracy;
}
void LocationService::setDistanceFilter(double metres) {
    settings().distanceFilter = metres;
}
double LocationService::distanceFilter() {
    return settings().distanceFilter;
}
void LocationService::setSource(std::shared_ptr<LocationSource> source) {
    settings().source = std::move(source);
}

// Installs a source on first use that reports authorised and has no position, so callers get a
// non-null source.
std::shared_ptr<LocationSource> LocationService::source() {
    if (!settings().source)
        settings().source =
            std::make_shared<FixedLocationSource>(LocationAuthorization::authorized, std::nullopt);
    return settings().source;
}

void LocationService::startUserLocationService() {
    // Stopping first means a second start never leaves an earlier source running.
    stopUserLocationService();
    auto status = authorizationStatus();
    if (status == LocationAuthorization::denied || status == LocationAuthorization::restricted) {
        // The refusal goes through reportFailure, so it is logged and the delegate hears of it,
        // while updating_ stays false.
        reportFailure("location services are not allowed");
        return;
    }
    updating_ = true;
    running_ = source();
    std::weak_ptr<LocationService*> self = self_;
    // Wraps a member function in a handler that locks the weak handle and checks that the instance
    // still exists and updating_ is still true, so reports after stop or destruction are dropped.
    auto call = [self](auto member) {
        return [self, member](const auto& argument) {
            if (auto alive = self.lock(); alive && *alive && (*alive)->updating_)
                ((*alive)->*member)(argument);
        };
    };
    running_->start({call(&LocationService::report), call(&LocationService::reportHeading),
                     call(&LocationService::reportFailure)});
}

void LocationService::stopUserLocationService() {
    updating_ = false;
    if (running_)
        running_->stop();
    running_.reset();
}

void LocationService::report(const LocationCoordinate& fix) {
    // With the default filter of 0 no distance is below it, so every fix is reported; the first
    // fix passes because last_ is empty.
    if (last_ && last_->distanceTo(fix) < distanceFilter())
        return;
    last_ = fix;
    // A position is personal: two decimals (about a kilometre) are enough for a diagnostic.
    log(Number::format("location: fix %.2f,%.2f", fix.latitude, fix.longitude));
    if (auto delegate = delegate_.lock())
        delegate->didUpdateUserLocation(*this, {fix, std::nullopt});
}

void LocationService::reportHeading(double degrees) {
    if (auto delegate = delegate_.lock())
        delegate->didUpdateUserHeading(*this, {last_.value_or(LocationCoordinate{}), degrees});
}

void LocationService::reportFailure(const std::string& error) {
    log("location: " + error);
    if (auto delegate = delegate_.lock())
        delegate->didFailToLocateUser(*this, error);
}

} // namespace platform
