/*
 * Tests LocationService against a fake location source installed through the static setSource, and
 * FixedLocationSource's reading of a position from an argument or from settings. The source and
 * the distance filter are set on the class, not on a service, so the fixture installs the fake
 * before each test. Afterwards it clears the source and sets the filter back to zero. A recording
 * delegate turns each callback into a string, letting a test compare the whole sequence of fixes,
 * headings and failures.
 */
#include "platform/device/LocationService.h"

#include "platform/device/FixedLocationSource.h"
#include "platform/testing/FakeLocationSource.h"

#include <gtest/gtest.h>

using namespace platform;
namespace pt = platform::testing;

namespace {

struct RecordingDelegate : LocationServiceDelegate {
    std::vector<std::string> events;
    void didUpdateUserLocation(LocationService&, const UserLocation& l) override {
        // std::to_string prints six decimals, so a fix at 31.001 is recorded as "fix 31.001000".
        events.push_back("fix " + std::to_string(l.coordinate.latitude));
    }
    void didUpdateUserHeading(LocationService&, const UserLocation& l) override {
        events.push_back("heading " + std::to_string(*l.heading));
    }
    void didFailToLocateUser(LocationService&, const std::string& error) override {
        events.push_back("failure " + error);
    }
};

struct LocationServiceTest : ::testing::Test {
    std::shared_ptr<pt::FakeLocationSource> source = std::make_shared<pt::FakeLocationSource>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    LocationServiceTest() { LocationService::setSource(source); }
    ~LocationServiceTest() override {
        LocationService::setSource(nullptr);
        LocationService::setDistanceFilter(0);
    }
};

} // namespace

// With a 10 m filter the fix about 5.6 m from the first is left out, and the one about 111 m away
// is reported. The heading and the failure then pass through. After stop, the source has been
// stopped once, and the later fix reaches nobody.
TEST_F(LocationServiceTest, ReportsFixesBeyondTheDistanceFilterUntilStopped) {
    LocationService::setDistanceFilter(10);
    LocationService service;
    service.setDelegate(delegate);
    service.startUserLocationService();
    source->deliverFix(31.0, 121.0);
    source->deliverFix(31.00005, 121.0); // about 5.6 m away
    source->deliverFix(31.001, 121.0);   // about 111 m away
    source->deliverHeading(90);
    source->fail("weak signal");
    service.stopUserLocationService();
    source->deliverFix(32.0, 121.0);

    EXPECT_EQ(delegate->events, (std::vector<std::string>{"fix 31.000000", "fix 31.001000",
                                                          "heading 90.000000", "failure weak signal"}));
    EXPECT_EQ(source->stops, 1);
    EXPECT_FALSE(source->isRunning());
}

// For both denied and restricted, starting leaves the service not updating and authorizationStatus
// reports the source's status; across both, the source is never started.
TEST_F(LocationServiceTest, DeniedOrRestrictedNeverStartsTheSource) {
    for (auto status : {LocationAuthorization::denied, LocationAuthorization::restricted}) {
        source->setAuthorization(status);
        LocationService service;
        service.setDelegate(delegate);
        service.startUserLocationService();
        EXPECT_EQ(LocationService::authorizationStatus(), status);
        EXPECT_FALSE(service.isUpdating());
    }
    EXPECT_EQ(source->starts, 0);
}

// The argument is read first and the settings' "location" only when it is empty; blanks around the
// numbers are trimmed. A latitude past 90, a wrong separator or trailing text yields no fix. A
// denied or restricted setting withholds even a valid argument.
TEST(FixedLocationSource, TheArgumentWinsOverTheSettingsAndDenialWithholdsThePosition) {
    struct Case {
        const char* argument;
        Value settings;
        LocationAuthorization authorization;
        std::optional<LocationCoordinate> fix;
    };
    const Case cases[] = {
        {"31.2304,121.4737", Value::object(), LocationAuthorization::authorized,
         LocationCoordinate{31.2304, 121.4737}},
        {" -33.9 , 18.4 ",
         {{"location", "1,2"}},
         LocationAuthorization::authorized,
         LocationCoordinate{-33.9, 18.4}},
        {"", {{"location", "1,2"}}, LocationAuthorization::authorized, LocationCoordinate{1, 2}},
        {"91,0", Value::object(), LocationAuthorization::authorized, std::nullopt},
        {"31.2;121.4", Value::object(), LocationAuthorization::authorized, std::nullopt},
        {"31.2,121.4x", Value::object(), LocationAuthorization::authorized, std::nullopt},
        {"31.2,121.4", {{"locationAuthorization", "denied"}}, LocationAuthorization::denied, std::nullopt},
        {"", {{"locationAuthorization", "restricted"}}, LocationAuthorization::restricted, std::nullopt},
    };
    for (const auto& c : cases) {
        auto source = FixedLocationSource::fromSettings(c.argument, c.settings);
        EXPECT_EQ(source->authorization(), c.authorization) << c.argument;
        std::optional<LocationCoordinate> got;
        std::string failure;
        // start takes the fix, heading and failure callbacks in that order, with no heading
        // callback here. runUntilIdle lets the source report, and each case expects exactly one of
        // a fix or a failure message.
        source->start({[&](const LocationCoordinate& f) { got = f; }, nullptr,
                       [&](const std::string& e) { failure = e; }});
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(got, c.fix) << c.argument;
        EXPECT_EQ(failure.empty(), c.fix.has_value()) << c.argument;
    }
}
