/*
 * Checks that DeviceApplicationAdapter connects the shared Application to a local notification
 * scheduler, a push client and the shared URL opener. The fixture puts the main run loop on a
 * manual clock, resets the shared Application, gives it a recording delegate, attaches a recording
 * presenter and opener, and installs the adapter last. Assertions then read what reached the
 * delegate, what the presenter showed and what the opener received. Teardown undoes each step,
 * drains the run loop and restores the system clock, so the next test starts from a plain
 * Application.
 */
#include "platform/device/DeviceApplicationAdapter.h"

#include "platform/core/Log.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/PushClient.h"
#include "platform/testing/RecordingNotificationPresenter.h"
#include "platform/testing/RecordingUrlOpener.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>
#include <optional>

using namespace platform;
namespace pt = platform::testing;

namespace {

// Keeps every local notification, remote payload and device token it is handed, in arrival order,
// so tests can compare both counts and contents.
struct RecordingAppDelegate : ApplicationDelegate {
    std::vector<Value> local, remote;
    std::vector<std::string> tokens;
    void didReceiveLocalNotification(Application&, const Value& n) override { local.push_back(n); }
    void didReceiveRemoteNotification(Application&, const Value& p) override { remote.push_back(p); }
    void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::string& t) override {
        tokens.push_back(t);
    }
};

struct AdapterTest : ::testing::Test {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::optional<LocalNotificationScheduler> scheduler;
    std::optional<PushClient> push;
    std::shared_ptr<RecordingAppDelegate> delegate = std::make_shared<RecordingAppDelegate>();
    std::shared_ptr<pt::RecordingNotificationPresenter> presenter =
        std::make_shared<pt::RecordingNotificationPresenter>();
    std::shared_ptr<pt::RecordingUrlOpener> opener = std::make_shared<pt::RecordingUrlOpener>();
    // `app` is whatever Application::shared() returns, the same object across tests, which is why
    // both the constructor and the destructor call reset on it.
    Application& app = Application::shared();

    // The clock is switched before the scheduler and push client are made. Install runs only after
    // the delegate, presenter and shared opener are in place.
    AdapterTest() {
        RunLoop::main().setClock(clock);
        scheduler.emplace();
        push.emplace();
        app.reset();
        app.setDelegate(delegate);
        scheduler->setPresenter(presenter);
        UrlOpener::setShared(opener);
        DeviceApplicationAdapter::install(app, *scheduler, *push);
    }
    // The Application is reset and the shared opener cleared before the scheduler and push client
    // are destroyed; runUntilIdle then drains any work they left queued before the system clock
    // returns.
    ~AdapterTest() override {
        app.reset();
        UrlOpener::setShared(nullptr);
        scheduler.reset();
        push.reset();
        RunLoop::main().runUntilIdle();
        RunLoop::main().setClock(std::make_shared<SystemClock>());
    }
    // Schedules a one-off notification `delay` seconds after the manual clock's now, with alert
    // body "body <key>" and userInfo {"key": key}, so deliveries can be told apart.
    void fireIn(double delay, const std::string& key) {
        LocalNotification n;
        n.fireDate = clock->now() + delay;
        n.alertBody = "body " + key;
        n.userInfo = {{"key", key}};
        scheduler->schedule(n);
    }
};

} // namespace

// While active, a due notification goes straight to the delegate with its alertBody and userInfo
// intact. In the background it is only shown by the presenter, and reaches the delegate when shown
// entry 0 is opened.
TEST_F(AdapterTest, LocalNotificationsReachTheDelegateOnlyWhileActiveOrWhenOpened) {
    app.becomeActive();
    fireIn(1, "startTime");
    RunLoop::main().advance(1);
    ASSERT_EQ(delegate->local.size(), 1u);
    EXPECT_EQ(textForKey(delegate->local[0], "alertBody"), "body startTime");
    EXPECT_EQ(textForKey(objectForKey(delegate->local[0], "userInfo"), "key"), "startTime");

    app.resignActive();
    app.enterBackground();
    fireIn(1, "2");
    RunLoop::main().advance(1);
    // Still one: the background firing must not have reached the delegate by itself.
    EXPECT_EQ(delegate->local.size(), 1u);
    ASSERT_EQ(presenter->shown.size(), 1u);
    presenter->open(0);
    ASSERT_EQ(delegate->local.size(), 2u);
    EXPECT_EQ(textForKey(objectForKey(delegate->local[1], "userInfo"), "key"), "2");
}

// A push received before registering is still delivered; runUntilIdle flushes the queued work,
// after which the payload arrives unchanged and the token equals PushClient::localDeviceToken().
TEST_F(AdapterTest, PushesAndRemoteRegistrationReachTheDelegate) {
    push->receive({{"pjson", "{\"voice\":10}"}});
    app.registerForRemoteNotifications();
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(delegate->remote.size(), 1u);
    EXPECT_EQ(textForKey(delegate->remote[0], "pjson"), "{\"voice\":10}");
    EXPECT_EQ(delegate->tokens, std::vector<std::string>{PushClient::localDeviceToken()});
}

// openURL returns whether the address was handed on, and only the two accepted addresses reach the
// opener, in call order.
TEST_F(AdapterTest, OpenedAddressesAreCheckedBeforeTheyLeaveTheApp) {
    std::vector<std::string> logged;
    ScopedLogSink sink([&](const std::string& line) { logged.push_back(line); });
    EXPECT_TRUE(app.openURL("tel:138-0013-8000"));
    EXPECT_FALSE(app.openURL("tel:138 0013 8000"));
    EXPECT_FALSE(app.openURL("tel:138;$(reboot)"));
    EXPECT_TRUE(app.openURL("https://www.pelorin.example/"));
    // Handed to the desktop, these would run whatever program claims the file or scheme.
    for (const char* refused :
         {"file:///home/worker/.bashrc", "javascript:alert(1)", "smb://host/share",
          "itms-apps://itunes.example/app", "x-scheme-handler:run", "/usr/bin/xterm", "http:///etc/passwd"})
        EXPECT_FALSE(app.openURL(refused)) << refused;
    EXPECT_EQ(opener->opened,
              (std::vector<std::string>{"tel:138-0013-8000", "https://www.pelorin.example/"}));
    // Nine lines, matching the two refused tel addresses plus the seven refused in the loop.
    EXPECT_EQ(logged.size(), 9u);
}
