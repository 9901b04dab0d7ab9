/*
 * Drives the settings screens against a SandboxServer, on the system clock and the default HTTP
 * transport, logged in as a seeded demo worker. SetUp starts the server, swaps the run loop's
 * clock, points the host at the server, and stores login information and a saved password before
 * setData loads them. TearDown undoes this in reverse: it restores the fixture's transport and a
 * manual Simulator clock before the server stops. Tests move forward by waiting on the real run
 * loop, and logInWith replays a full login screen to find out which password the server now
 * accepts.
 */
#include "../settings/SettingsFixture.h"
#include "common/LoadingView.h"
#include "common/TRVNLoginViewController.h"
#include "platform/core/Log.h"
#include "platform/testing/SandboxServer.h"
#include "settings/TRVNMessageReminderViewController.h"
#include "settings/TRVNPasswordUpdataViewController.h"

#include <algorithm>

namespace {

using platform::Value;

const std::string demoAccount = "13811112222";

// The settings screens against the stand-in server, on the real clock and a real HTTP client,
// as the seeded demo worker.
class SettingsAgainstSandbox : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        server.start();
        platform::RunLoop::main().setClock(std::make_shared<platform::SystemClock>());
        platform::HttpClient::setDefaultTransport(nullptr);
        TRVNUserData::sharedUserData().upDateHOST(server.host());
        // The stored login information carries status 0 and worker id 1001, and the password test
        // later checks that both survive the change.
        TRVNTool::setSomeObject(Value{{"status", 0}, {"worker", {{"id", "1001"}, {"account", demoAccount}}}},
                                defaultsKey::loginInformation);
        TRVNUserData::saveLogin(demoAccount, "pelorin123");
        // setData reads the stored values into the shared user data, so it comes after both
        // writes.
        TRVNUserData::sharedUserData().setData();
    }
    void TearDown() override {
        // Drops curl's kept-alive connection before the server stops.
        platform::HttpClient::setDefaultTransport(transport);
        root.reset();
        // A fresh Simulator puts the base TearDown on its manual clock. clock is pointed at it
        // again because the old Simulator, and the clock it owned, are destroyed by this
        // assignment.
        sim = std::make_unique<platform::testing::Simulator>();
        clock = &sim->clock();
        server.stop();
        SettingsFixture::TearDown();
    }
    bool waitFor(const std::function<bool()>& condition) {
        // Returns whether the condition became true before runUntil gave up at its limit of 10.
        // Tests assert on the result instead of hanging.
        return platform::RunLoop::main().runUntil(condition, 10);
    }
    // Logs in through a fresh login screen; whether the server let the worker in.
    bool logInWith(const std::string& password) {
        // Clearing the login information and reloading it makes the login screen start logged out,
        // so boolIsLogin afterwards reflects only this attempt.
        TRVNTool::setSomeObject(Value(), defaultsKey::loginInformation);
        TRVNUserData::sharedUserData().setData();
        auto login = showAtRoot<TRVNLoginViewController>();
        login->accountField()->setText(demoAccount);
        login->passwordField()->setText(password);
        // A delay fault on the worker login endpoint, so the answer arrives over the real run loop
        // rather than during the tap.
        server.setFault(api::workerLogin, "delay", 300, 1);
        if (!sim->tap(TRVNLoginViewController::loginTag)) {
            return false;
        }
        // The login is over once no LoadingView remains. The wait's result is ignored, so a
        // timeout shows up as a failed login.
        waitFor([&] { return sim->findAll<LoadingView>().empty(); });
        const bool in = TRVNUserData::sharedUserData().boolIsLogin;
        // Dismisses the login screen without animation and drains the loop so the next call can
        // show a fresh one.
        screenController->dismissViewController(false);
        sim->runUntilIdle();
        return in;
    }

    platform::testing::SandboxServer server;
};

TEST_F(SettingsAgainstSandbox, theChangedPasswordIsTheOneThatLogsIn) {
    // posted fills once notice::my is sent, and the wait below takes that as the screen having
    // closed.
    record({notice::my});
    auto screen = showAtRoot<TRVNPasswordUpdataViewController>();
    screen->oldPasswordField()->setText("pelorin123");
    screen->newPasswordField()->setText("pelorin456");
    screen->newSurePasswordField()->setText("pelorin456");
    // The delay keeps the password change from being answered during the tap itself.
    server.setFault(api::setWorkerPwd, "delay", 300, 1);
    ASSERT_TRUE(sim->tap(TRVNPasswordUpdataViewController::confirmTag));
    ASSERT_TRUE(waitFor([&] { return !posted.empty(); })) << "the screen never closed after the change";
    EXPECT_EQ(screenController->presentedViewController(), nullptr);
    EXPECT_TRUE(alerts().empty());
    const Value stored = TRVNTool::someObjectForKey(defaultsKey::loginInformation);
    EXPECT_EQ(platform::integerValue(platform::objectForKey(stored, "status")), 0);
    EXPECT_EQ(TRVNUserData::sharedUserData().strWorkId, "1001");
    EXPECT_EQ(storedPassword(demoAccount), "pelorin456");

    // The server must now refuse the old password and accept the new one.
    EXPECT_FALSE(logInWith("pelorin123"));
    EXPECT_TRUE(logInWith("pelorin456"));
}

TEST_F(SettingsAgainstSandbox, theServerTakesTheScheduleWhenTimedWorkIsSwitched) {
    // Timed work starts at "-1" with a 09:30 to 18:00 schedule, which is then loaded into the
    // shared user data.
    TRVNTool::setSomeObject(Value{{defaultsKey::isWork, "-1"},
                                  {defaultsKey::startTime, "09:30"},
                                  {defaultsKey::endTime, "18:00"}},
                            defaultsKey::push);
    TRVNUserData::sharedUserData().setData();
    std::vector<std::string> lines;
    // Every log line is captured, and each success message from the server counts as one accepted
    // request.
    platform::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    showAtRoot<TRVNMessageReminderViewController>();
    auto accepted = [&] {
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("msg is 设置成功") != std::string::npos;
        });
    };
    // Each tap toggles timed work and must add exactly one success line: 1 after the first tap, 2
    // after the second.
    for (int taps = 1; taps <= 2; ++taps) {
        ASSERT_TRUE(sim->tap(TRVNMessageReminderViewController::isWorkTag));
        EXPECT_TRUE(waitFor([&] { return accepted() == taps; })) << "on and off are both accepted";
    }
}

} // namespace
