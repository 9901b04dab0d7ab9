/*
 * Checks Application as the Simulator hosts it: state changes, the badge, URL opening and
 * notification registration. Each is reported to an ApplicationDelegate that records every
 * callback as a line in events. The host's side is played through setter handlers for opening
 * URLs, answering notification settings and completing remote registration, so each test decides
 * what the host grants.
 */
#include "platform/ui/Application.h"

#include "platform/testing/Simulator.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::Simulator;

namespace {
struct AppDelegate : ApplicationDelegate {
    std::vector<std::string> events;
    bool didFinishLaunchingWithOptions(Application&, const Value&) override {
        events.push_back("launch");
        return true;
    }
    void applicationWillResignActive(Application&) override { events.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { events.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { events.push_back("foreground"); }
    void applicationDidBecomeActive(Application&) override { events.push_back("active"); }
    void didRegisterUserNotificationSettings(Application&, const Value& settings) override {
        events.push_back("settings " + settings.dump());
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::string& token) override {
        events.push_back("token " + token);
    }
};
} // namespace

TEST(Application, LifeCycleFollowsTheHost) {
    Simulator sim;
    auto delegate = std::make_shared<AppDelegate>();
    Application& app = sim.application();
    app.setDelegate(delegate);
    app.launch();
    app.enterBackground();
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    app.enterBackground(); // already there
    app.becomeActive();
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    app.resignActive();
    EXPECT_EQ(app.applicationState(), ApplicationState::Inactive);
    app.becomeActive();
    // Traced: launch goes straight to active, and backgrounding from active passes through resign.
    // The second enterBackground adds nothing, becoming active from the background passes through
    // foreground, and resigning from active only resigns.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"launch", "active", "resign", "background",
                                                          "foreground", "active", "resign", "active"}));
}

TEST(Application, BadgeUrlsAndNotificationRegistration) {
    Simulator sim;
    auto delegate = std::make_shared<AppDelegate>();
    Application& app = sim.application();
    app.setDelegate(delegate);
    app.setApplicationIconBadgeNumber(5);
    app.setApplicationIconBadgeNumber(-2);
    // A negative badge number is stored as 0.
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    // Without a handler openURL returns false. Once a handler is set, its answer is returned and
    // it sees each URL.
    EXPECT_FALSE(app.openURL("tel://10086")); // no host handler
    std::vector<std::string> opened;
    app.setOpenURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(app.openURL("https://apps.pelorin.example/worker"));
    EXPECT_EQ(opened.size(), 1u);

    // The host grants what is asked minus Sound. With Alert|Sound asked, the delegate gets types 4
    // and the current settings equal Alert.
    app.setNotificationSettingsHandler([](const Value& asked) {
        return Value{{"types", asked["types"].get<int>() & ~Application::Sound}};
    });
    app.registerUserNotificationSettings(Value{{"types", Application::Alert | Application::Sound}});
    EXPECT_TRUE(delegate->events.empty()); // told on a later turn
    sim.runUntilIdle();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"settings {\"types\":4}"}));
    EXPECT_EQ(app.currentUserNotificationSettings()["types"], Application::Alert);
    // The registration handler answers at once with a token, so the delegate has it before
    // registerForRemoteNotifications returns.
    app.setRemoteRegistrationHandler([&app] { app.didRegisterForRemoteNotifications("ab12"); });
    app.registerForRemoteNotifications();
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
    EXPECT_EQ(delegate->events.back(), "token ab12");
}
