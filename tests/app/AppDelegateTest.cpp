/*
 * Launches the app through the LaunchedApp fixture with fake location, push, analytics and HTTP
 * services, and checks what start-up builds and starts. A scoped log sink collects log lines, and
 * inOrder checks that fragments appear in a given order. The tests cover the root window and
 * navigation, push tagging and registration, the stored location fix and its rounding, a refused
 * location, the update prompt from the analytics update check, and the local store written at
 * termination.
 */
#include "AppFixture.h"
#include "app/ViewController.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "orders/TRVNGrabSingleViewController.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/device/AnalyticsClient.h"
#include "platform/device/PushClient.h"
#include "platform/testing/CommaDecimalLocale.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

namespace {

using platform::Value;

// Read as text so it compares directly with the analytics client's app version.
std::string bundleVersion() {
    return platform::describe(platform::Bundle::main().infoValue("CFBundleShortVersionString"));
}

// Positioning that notes its start in the log, so the start-up order shows where it begins.
class LoggedLocation : public platform::testing::FakeLocationSource {
public:
    void start(Handlers handlers) override {
        // Logs before delegating, so the line marks where in the start-up order positioning began.
        platform::log("location: started");
        FakeLocationSource::start(std::move(handlers));
    }
};

class StartUp : public LaunchedApp {
protected:
    void TearDown() override {
        // Clears the update answer file that theUpdatePromptShowsOnlyForYes sets, so later
        // launches see no update prompt.
        platform::AnalyticsClient::shared().setUpdateFile("");
        LaunchedApp::TearDown();
    }
    // Whether the lines contain each wanted fragment, in this order.
    static bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
        // Each fragment is searched from the line after the previous match. With wanted {"a","b"}
        // over lines {"b","a"}, "a" matches the second line, nothing follows, and the result is
        // false. No line can match two fragments.
        auto line = lines.begin();
        for (const auto& fragment : wanted) {
            line = std::find_if(line, lines.end(), [&](const std::string& text) {
                return text.find(fragment) != std::string::npos;
            });
            if (line == lines.end()) {
                return false;
            }
            ++line;
        }
        return true;
    }
};

TEST_F(StartUp, launchBuildsTheAppAndStartsItsServicesInOrder) {
    storeLogin("17");
    location = std::make_shared<LoggedLocation>();
    platform::LocationService::setSource(location);
    // Set away from the values launch should choose, 1000 and 0, so the checks below show launch
    // set ten metres and 10.
    platform::LocationService::setDesiredAccuracy(1000);
    platform::LocationService::setDistanceFilter(0);
    std::vector<std::string> lines;
    platform::ScopedLogSink sink([&lines](const std::string& line) { lines.push_back(line); });
    int remoteRegistrations = 0;
    platform::Application::shared().setRemoteRegistrationHandler([&] { ++remoteRegistrations; });
    launch();

    ASSERT_NE(delegate->window, nullptr);
    EXPECT_TRUE(delegate->window->isKeyWindow());
    EXPECT_EQ(delegate->window->backgroundColor(), platform::Color::white());
    auto navigation =
        std::dynamic_pointer_cast<platform::NavigationController>(delegate->window->rootViewController());
    ASSERT_NE(navigation, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ViewController>(navigation->viewControllers().front()), nullptr);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(TRVNUserData::sharedUserData().boolIsLogin);

    auto& push = platform::PushClient::shared();
    // The same 7 that the notification settings below report.
    EXPECT_EQ(push.registeredTypes(), 7);
    EXPECT_EQ(push.tags(), std::set<std::string>{"17"});
    EXPECT_EQ(push.alias(), "17");
    EXPECT_EQ(platform::UserDefaults::standard().objectForKey(defaultsKey::devToken), push.registrationID());
    EXPECT_FALSE(push.registrationID().empty());
    EXPECT_TRUE(platform::AnalyticsClient::shared().isStarted());
    EXPECT_EQ(platform::AnalyticsClient::shared().appVersion(), bundleVersion());
    EXPECT_EQ(platform::Application::shared().currentUserNotificationSettings(), (Value{{"types", 7}}));
    EXPECT_EQ(remoteRegistrations, 1);
    EXPECT_TRUE(location->isRunning());
    EXPECT_EQ(platform::LocationService::desiredAccuracy(),
              platform::LocationService::accuracyNearestTenMeters);
    EXPECT_EQ(platform::LocationService::distanceFilter(), 10);

    // The user data's own tagging, the push client, the location fix, the tags again, analytics.
    EXPECT_TRUE(inOrder(lines, {"push: tags {17}", "push: registered for notification types 7",
                                "push: started", "location: started", "push: tags {17}",
                                "analytics: started with a key of 24 characters, report policy 1, "
                                "channel \"App Store\"",
                                "analytics: update check", "analytics: app version"}))
        << ::testing::PrintToString(lines);

    // One fix is kept, as six-decimal texts; the service stops and later fixes change nothing.
    location->deliverFix(31.2304161, 121.4737012);
    // Comes after the service stopped, so it must leave the stored position alone.
    location->deliverFix(30.0, 120.0);
    // Six decimals: 31.2304161 becomes "31.230416" and 121.4737012 becomes "121.473701".
    EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::location),
              (Value{{"lat", "31.230416"}, {"long", "121.473701"}}));
    EXPECT_FALSE(location->isRunning());
    // The first fix stopped the service once, and the later fix did not stop it again.
    EXPECT_EQ(location->stops, 1);
    // The app's log line keeps the place coarse.
    EXPECT_TRUE(inOrder(lines, {"didUpdateUserLocation lat 31.23,long 121.47"}));
    EXPECT_FALSE(inOrder(lines, {"didUpdateUserLocation lat 31.230"}));
}

// The grab tab tags the worker itself when going on duty; the app keeps the registration that
// the push client then reports, as it does for the tagging at login.
TEST_F(StartUp, theStoredPositionHasAPointUnderACommaDecimalLocale) {
    // Under a locale whose decimal mark is a comma, the stored texts must still use a point: 39.98
    // becomes "39.980000". The log line also keeps points, since a comma already separates the two
    // numbers.
    platform::testing::CommaDecimalLocale comma;
    ASSERT_TRUE(comma.active());
    storeLogin("17");
    location = std::make_shared<LoggedLocation>();
    platform::LocationService::setSource(location);
    std::vector<std::string> lines;
    platform::ScopedLogSink sink([&lines](const std::string& line) { lines.push_back(line); });
    launch();
    location->deliverFix(39.98, 116.4);
    EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::location),
              (Value{{"lat", "39.980000"}, {"long", "116.400000"}}));
    EXPECT_TRUE(inOrder(lines, {"location: fix 39.98,116.40", "didUpdateUserLocation lat 39.98,long 116.40"}))
        << ::testing::PrintToString(lines);
}

TEST_F(StartUp, goingOnDutyOnTheGrabTabKeepsThePushRegistration) {
    using Reply = platform::testing::FakeHttpTransport::Reply;
    storeLogin("17");
    // The server says off duty, so the grab tab starts with iswork false.
    transport->enqueue(api::getWorkOpen, Reply::json({{"status", 0}, {"worker", {{"isopen", "0"}}}}));
    launch();
    settle();
    auto& defaults = platform::UserDefaults::standard();
    // Removed after launch, so the check below proves that going on duty stores the push
    // registration ID again.
    defaults.removeObject(defaultsKey::devToken);
    auto navigation =
        std::dynamic_pointer_cast<platform::NavigationController>(delegate->window->rootViewController());
    ASSERT_NE(navigation, nullptr);
    // The grab tab is the first child of the root's first view controller.
    auto grab = std::dynamic_pointer_cast<TRVNGrabSingleViewController>(
        navigation->viewControllers().front()->childViewControllers().front());
    ASSERT_NE(grab, nullptr);
    ASSERT_FALSE(grab->iswork());

    transport->enqueue(api::setWorkOpen, Reply::json({{"status", 0}}));
    // The nav bar's left button toggles duty, answered by the queued setWorkOpen reply.
    ASSERT_TRUE(sim->tap(grab->navBar()->btnLeft));
    settle();
    EXPECT_TRUE(grab->iswork());
    EXPECT_EQ(platform::PushClient::shared().tags(), std::set<std::string>{"17"});
    EXPECT_EQ(defaults.objectForKey(defaultsKey::devToken), platform::PushClient::shared().registrationID());
}

TEST_F(StartUp, aRefusedLocationShowsItsHintOnceAndKeepsTheLastPosition) {
    // Each refusal gets a fresh app, alerts, user data and a stored position of 1,2 before
    // launching.
    for (auto refused :
         {platform::LocationAuthorization::denied, platform::LocationAuthorization::restricted}) {
        platform::Application::shared().reset();
        closeAlerts();
        TRVNUserData::reset();
        TRVNTool::setSomeObject(Value{{"lat", "1.000000"}, {"long", "2.000000"}}, defaultsKey::location);
        location->setAuthorization(refused);
        launch();
        // A second request after launch. The hint still appears only once.
        delegate->locationCurrent();
        EXPECT_EQ(alertMessages(), std::vector<std::string>{AppDelegate::locationHint});
        // Positioning never starts and no service is kept, so the stored position stays as it was.
        EXPECT_EQ(location->starts, 0);
        EXPECT_EQ(delegate->locationService, nullptr);
        EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::location),
                  (Value{{"lat", "1.000000"}, {"long", "2.000000"}}));
    }
}

TEST_F(StartUp, theUpdatePromptShowsOnlyForYes) {
    struct Case {
        Value answer;
        bool shown;
    };
    // Only the text "YES" shows the prompt. "NO", a missing key and a boolean true show nothing.
    const Case cases[] = {
        {Value{{"update", "YES"}, {"version", "2.4.0"}, {"update_log", "修复了已知问题"}}, true},
        {Value{{"update", "NO"}, {"version", "2.4.0"}}, false},
        {Value{{"version", "2.4.0"}}, false},
        {Value{{"update", true}}, false},
    };
    launch();
    for (const auto& c : cases) {
        closeAlerts();
        delegate->appUpdate(c.answer);
        EXPECT_EQ(alerts().size(), c.shown ? 1u : 0u) << c.answer.dump();
    }

    // The way it really comes: from the analytics client's update check at launch.
    platform::Application::shared().reset();
    closeAlerts();
    std::string answer = folder.file("update.json");
    std::ofstream(answer) << R"({"update": "YES", "version": "2.4.0", "update_log": "修复了已知问题"})";
    platform::AnalyticsClient::shared().setUpdateFile(answer);
    launch();
    ASSERT_EQ(alerts().size(), 1u);
    auto alert = alerts().front();
    EXPECT_EQ(alert->title(), "有可用的新版本2.4.0");
    EXPECT_EQ(alert->message(), "修复了已知问题");
    ASSERT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "下次再说");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "立即更新");
    EXPECT_EQ(alert->tag(), AppDelegate::updateAlertTag);

    int opened = 0;
    // Counts every open-URL request and reports success.
    platform::Application::shared().setOpenURLHandler([&opened](const std::string&) { return ++opened > 0; });
    // The "later" button opens nothing. The alert is gone afterwards, so appUpdate shows a fresh
    // one for the "update now" tap.
    EXPECT_TRUE(sim->tapAlertButton(0));
    EXPECT_EQ(opened, 0);
    delegate->appUpdate(Value{{"update", "YES"}, {"version", "2.4.0"}});
    EXPECT_TRUE(sim->tapAlertButton(1));
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(delegate->strNewVersionUrl().empty());
    EXPECT_EQ(platform::Application::shared().lastOpenedURL(), delegate->strNewVersionUrl());
}

// The store holds the worker's data: private whatever the umask.
TEST_F(StartUp, terminationLeavesTheLocalStoreFileReadableByTheUserOnly) {
    // 0022 would leave group and others able to read new files, so the owner-only check below
    // shows the store sets its permissions itself.
    const mode_t umaskBefore = ::umask(0022);
    launch();
    auto store = platform::AppPaths::documents() / "VandrelServiceApp.sqlite";
    // The store is not written at launch, only at termination.
    EXPECT_FALSE(std::filesystem::exists(store));
    platform::Application::shared().terminate();
    ::umask(umaskBefore);
    ASSERT_TRUE(std::filesystem::exists(store));
    EXPECT_EQ(std::filesystem::status(store).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::ifstream file(store, std::ios::binary);
    std::string header(16, '\0');
    file.read(header.data(), 16);
    // The first 16 bytes of an SQLite database file are this header, terminating zero included.
    EXPECT_EQ(header, std::string("SQLite format 3\0", 16));
}

TEST_F(StartUp, aStoreThatCannotBeOpenedIsLoggedAndTheAppGoesOn) {
    launch();
    // A folder where the store file belongs: SQLite can neither create nor write it.
    std::filesystem::create_directories(platform::AppPaths::documents() / "VandrelServiceApp.sqlite");
    std::vector<std::string> lines;
    platform::ScopedLogSink sink([&lines](const std::string& line) { lines.push_back(line); });
    platform::Application::shared().terminate();

    auto line = std::find_if(lines.begin(), lines.end(),
                             [](const std::string& text) { return text.rfind("Unresolved error ", 0) == 0; });
    ASSERT_NE(line, lines.end()) << ::testing::PrintToString(lines);
    const std::string error = "Error Domain=YOUR_ERROR_DOMAIN Code=9999 \"Failed to initialize the "
                              "application's saved data\", ";
    // The line is "Unresolved error ", the error's description, then the user info as text.
    ASSERT_EQ(line->rfind("Unresolved error " + error, 0), 0u) << *line;
    // Parses what follows the prefix and the error description as a Value holding the user info.
    Value userInfo = Value::parse(line->substr(std::string("Unresolved error ").size() + error.size()));
    EXPECT_EQ(platform::textForKey(userInfo, "NSLocalizedDescription"),
              "Failed to initialize the application's saved data");
    EXPECT_EQ(platform::textForKey(userInfo, "NSLocalizedFailureReason"),
              "There was an error creating or loading the application's saved data.");
    EXPECT_FALSE(platform::textForKey(userInfo, "NSUnderlyingError").empty());
    EXPECT_EQ(delegate->managedObjectContext(), nullptr) << "no second attempt in the same run";
}

} // namespace
