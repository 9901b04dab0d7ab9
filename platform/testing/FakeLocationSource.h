/*
 * Test double for positioning. start() stores the handlers and counts the call, and stop() clears
 * them. deliverFix, deliverHeading and fail forward to the stored handlers and do nothing while
 * stopped.
 */
#pragma once

#include "platform/device/LocationSource.h"

namespace platform::testing {

// Positioning that a test drives: fixes, headings and failures arrive when it says so.
class FakeLocationSource : public LocationSource {
public:
    LocationAuthorization authorization() const override { return authorization_; }
    void start(Handlers handlers) override {
        handlers_ = std::move(handlers);
        ++starts;
    }
    void stop() override {
        handlers_ = {};
        ++stops;
    }

    void setAuthorization(LocationAuthorization authorization) { authorization_ = authorization; }
    // Running is judged by the fix handler alone.
    bool isRunning() const { return static_cast<bool>(handlers_.fix); }
    void deliverFix(double latitude, double longitude) {
        if (handlers_.fix)
            handlers_.fix({latitude, longitude});
    }
    void deliverHeading(double degrees) {
        if (handlers_.heading)
            handlers_.heading(degrees);
    }
    void fail(const std::string& error) {
        if (handlers_.failure)
            handlers_.failure(error);
    }

    // Public counters that let a test check how often the code under test started and stopped.
    int starts = 0;
    int stops = 0;

private:
    // Authorized by default, so tests that ignore permission can start at once.
    LocationAuthorization authorization_ = LocationAuthorization::authorized;
    Handlers handlers_;
};

} // namespace platform::testing
