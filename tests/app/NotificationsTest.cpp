/*
 * Drives the launched app with push payloads, daily reminders and lifecycle changes, then checks
 * what it plays, schedules, alerts and posts. The fixture stores a login, launches, and has posted
 * collect three notices. Its helpers write the sound and vibration switches into defaults, wrap a
 * pjson string in a push payload, schedule reminders keyed through userInfo "key", and list the
 * pending keys. Each test feeds PushClient or Application and reads the shared
 * LocalNotificationScheduler, sounds->played and posted. Looping tests therefore cancel the
 * scheduler and clear the recordings before each case.
 */
#include "AppFixture.h"
#include "common/TRVNNames.h"
#include "platform/core/Bundle.h"
#include "platform/device/PushClient.h"
#include "platform/testing/RecordingNotificationPresenter.h"

#include <algorithm>

namespace {

using platform::Value;

// Worker 17 logged in: pushes alert only a worker.
class Notifications : public LaunchedApp {
protected:
    // Order matters: the login is stored before launch so the app starts logged in, and recording
    // is set up only once the app has launched.
    void SetUp() override {
        LaunchedApp::SetUp();
        storeLogin();
        launch();
        record({notice::grabSingle, notice::order, notice::refreshIsWork});
    }
    // Both switches are stored as strings under the push key; setData is then called so the shared
    // user data sees them. In the cases below 1 turns a switch on and -1 turns it off.
    void setSwitches(int video, int vibration) {
        TRVNTool::setSomeObject(Value{{defaultsKey::video, std::to_string(video)},
                                      {defaultsKey::vibration, std::to_string(vibration)}},
                                defaultsKey::push);
        TRVNUserData::sharedUserData().setData();
    }
    // pjson goes in as a string rather than a nested object, so text that is malformed or nested
    // too deep still reaches the app for it to parse.
    static Value payload(const std::string& pjson) {
        return Value{{"aps", {{"alert", "您有新的订单"}}}, {"pjson", pjson}};
    }
    // The form in which the recording player reports a bundled wav: "file " followed by the
    // resource's full path.
    static std::string sound(const char* name) {
        return "file " + platform::Bundle::main().pathForResource(name, "wav")->string();
    }
    // A daily reminder as the reminder settings schedule it.
    static void scheduleReminder(const char* key, double fireDate) {
        platform::LocalNotification reminder;
        reminder.fireDate = fireDate;
        reminder.repeatInterval = platform::LocalNotification::Repeat::Day;
        // startTime gets one body; every other key gets the other.
        reminder.alertBody = std::string(key) == defaultsKey::startTime ? "该上班了" : "该下班了";
        reminder.alertAction = "知道了";
        reminder.userInfo = Value{{"key", key}};
        platform::LocalNotificationScheduler::shared().schedule(reminder);
    }
    // Keys come in the scheduler's listing order, and the tests compare the lists whole, so
    // position matters as well as content.
    static std::vector<std::string> pendingKeys() {
        std::vector<std::string> keys;
        for (const auto& pending : platform::LocalNotificationScheduler::shared().scheduled()) {
            keys.push_back(platform::textForKey(pending.userInfo, "key"));
        }
        return keys;
    }
    // Keys of a ringing series, one every two seconds up to last. ringKeys(120) gives "2", "4", …
    // "120", 60 keys; an odd last stops one short, so 7 gives 2, 4, 6.
    static std::vector<std::string> ringKeys(int last) {
        std::vector<std::string> keys;
        for (int delay = 2; delay <= last; delay += 2) {
            keys.push_back(std::to_string(delay));
        }
        return keys;
    }
};

TEST_F(Notifications, pushesRingWhileInUseAndScheduleTheSeriesOtherwise) {
    struct Case {
        const char* what;
        bool active;
        int video;
        int vibration;
        std::string pjson;
        std::vector<std::string> played;
        // Pending afterwards, the one notification of an earlier series included.
        std::size_t pending;
        std::string soundName; // of what the push scheduled
    };
    const std::string newOrder = sound("NewServiceOrders");
    // Ten thousand opening brackets and then as many closing ones make a well-formed array nested
    // ten thousand deep under extra, after a voice of 10.
    const std::string deepVoice =
        R"({"voice": 10, "extra": )" + std::string(10000, '[') + std::string(10000, ']') + "}";
    // In use, a push plays at once and schedules nothing. In the background it plays nothing: a
    // new order leaves its 60-key series in place of the earlier one, and most other inputs leave
    // 2, the earlier notification plus one new one. Tag 2 leaves 0 because it stops the earlier
    // series and adds nothing.
    const Case cases[] = {
        {"new order, all on", true, 1, 1, R"({"voice": 10})", {"tone", newOrder, "vibrate"}, 0, ""},
        {"sound off", true, -1, 1, R"({"voice": "10"})", {"vibrate"}, 0, ""},
        {"vibration off",
         true,
         1,
         -1,
         R"({"voice": 11})",
         {"tone", sound("ServiceOrdersHaveBeenUpdated")},
         0,
         ""},
        {"cancelled, all off", true, -1, -1, R"({"voice": 12})", {}, 0, ""},
        {"unknown voice", true, 1, 1, R"({"voice": 7})", {"tone", "vibrate"}, 0, ""},
        {"tag 2 is not read in use",
         true,
         1,
         1,
         R"({"voice": 10, "tag": 2})",
         {"tone", newOrder, "vibrate"},
         0,
         ""},
        {"background new order", false, 1, 1, R"({"voice": 10})", {}, 60, "NewServiceOrders.wav"},
        {"background, sound off", false, -1, 1, R"({"voice": 10})", {}, 60, ""},
        {"background update", false, 1, 1, R"({"voice": 11})", {}, 2, "ServiceOrdersHaveBeenUpdated.wav"},
        {"background cancel", false, 1, -1, R"({"voice": 12})", {}, 2, "ServiceOrdersHaveBeenCanceled.wav"},
        {"background other", false, 1, 1, R"({"voice": 3})", {}, 2, ""},
        {"background tag 2", false, 1, 1, R"({"voice": 10, "tag": 2})", {}, 0, ""},
        {"pjson not JSON", false, 1, 1, "oops", {}, 2, ""},
        // Read as it stands, this voice would ring the new-order series; nested this deep it is
        // refused like text that is not JSON, at once and without a gigabyte of logging.
        {"pjson nested too deep", false, 1, 1, deepVoice, {}, 2, ""},
    };
    // Every case starts from the same state: switches set, scheduler emptied, one earlier
    // notification keyed "4" pending, and recordings cleared.
    for (const auto& c : cases) {
        setSwitches(c.video, c.vibration);
        platform::LocalNotificationScheduler::shared().cancelAll();
        // A series already ringing: tag 2 stops it, a new one replaces it.
        delegate->creatLocationNotification(4, "NewServiceOrders.wav", {}, true);
        // boolStatus is the flag the lifecycle test shows tracking activity; setting it directly
        // picks the in-use or background branch without going through lifecycle calls.
        delegate->boolStatus = c.active;
        sounds->played.clear();
        posted.clear();

        platform::PushClient::shared().receive(payload(c.pjson));

        EXPECT_EQ(sounds->played, c.played) << c.what;
        auto pending = platform::LocalNotificationScheduler::shared().scheduled();
        // In use, the earlier notification stays and nothing is added, so exactly one is pending
        // whatever the case lists.
        EXPECT_EQ(pending.size(), c.active ? 1 : c.pending) << c.what;
        for (const auto& notification : pending) {
            // Only the notifications this push added are checked for sound and repeat.
            if (platform::textForKey(notification.userInfo, "key") == "4") {
                continue; // the earlier series
            }
            EXPECT_EQ(notification.soundName, c.soundName) << c.what;
            // Pushes schedule one-shot notifications, unlike the reminders, which repeat daily.
            EXPECT_EQ(notification.repeatInterval, platform::LocalNotification::Repeat::None) << c.what;
        }
        // Every case, including pjson that is rejected, posts exactly one notice: grabSingle with
        // the refresh type.
        EXPECT_EQ(posted, (decltype(posted){{notice::grabSingle, Value{{notice::typeKey, notice::refresh}}}}))
            << c.what;
    }
}

// Two new-order pushes a second apart must leave one series, not two, with the reminder still
// pending.
TEST_F(Notifications, theNewOrderSeriesRingsEveryTwoSecondsForTwoMinutesAndIsReplacedNotStacked) {
    setSwitches(1, 1);
    platform::Application::shared().enterBackground();
    scheduleReminder(defaultsKey::startTime, clock->now() + 3600);
    platform::PushClient::shared().receive(payload(R"({"voice": 10})"));
    platform::RunLoop::main().advance(1);
    platform::PushClient::shared().receive(payload(R"({"voice": 10})"));

    auto keys = ringKeys(120);
    keys.push_back(defaultsKey::startTime);
    EXPECT_EQ(pendingKeys(), keys);
    auto pending = platform::LocalNotificationScheduler::shared().scheduled();
    // The first fire date is measured after the one-second advance, so the series pending is the
    // one built from the second push.
    EXPECT_EQ(pending.front().fireDate, clock->now() + 2);
    // Index 59 is the 60th and last notification of the series, at 120 s. The reminder was
    // scheduled first but is listed after it.
    EXPECT_EQ(pending[59].fireDate, clock->now() + 120);
}

// An order updated just before a new order came: both ring, the update once, the new order's
// series once over, and the earlier series it replaces not at all.
TEST_F(Notifications, aNewOrderReplacesOnlyTheEarlierSeriesAndAnUpdateStillDueRings) {
    auto& scheduler = platform::LocalNotificationScheduler::shared();
    auto presenter = std::make_shared<platform::testing::RecordingNotificationPresenter>();
    // The presenter records each notification as it fires, so the test can see what rang and not
    // only what is pending.
    scheduler.setPresenter(presenter);
    // The destructor clears the presenter even when an assertion leaves the test early, so later
    // tests get the scheduler without it.
    struct Unset {
        ~Unset() { platform::LocalNotificationScheduler::shared().setPresenter(nullptr); }
    } unset;
    // With video at -1 the same notifications must fire, each with an empty sound name.
    for (int video : {1, -1}) {
        setSwitches(video, 1);
        scheduler.cancelAll();
        presenter->shown.clear();
        platform::Application::shared().enterBackground();
        scheduleReminder(defaultsKey::startTime, clock->now() + 3600);
        scheduleReminder(defaultsKey::endTime, clock->now() + 7200);

        platform::PushClient::shared().receive(payload(R"({"voice": 10})"));
        platform::RunLoop::main().advance(1);
        platform::PushClient::shared().receive(payload(R"({"voice": 11})"));
        platform::PushClient::shared().receive(payload(R"({"voice": 10})"));
        // Advancing past ringDuration lets the whole series fire.
        platform::RunLoop::main().advance(AppDelegate::ringDuration + 1);

        std::vector<std::string> rang;
        for (const auto& shown : presenter->shown) {
            rang.push_back(platform::textForKey(shown.userInfo, "key") + " " + shown.soundName);
        }
        std::vector<std::string> expected;
        for (const auto& key : ringKeys(AppDelegate::ringDuration)) {
            expected.push_back(key + " " + (video == 1 ? "NewServiceOrders.wav" : ""));
        }
        // The update's single notification is expected first, ahead of the new order's series; the
        // earlier series, cancelled by the second new order, adds nothing.
        expected.insert(expected.begin(),
                        std::string("2 ") + (video == 1 ? "ServiceOrdersHaveBeenUpdated.wav" : ""));
        EXPECT_EQ(rang, expected) << "ring tones " << video;
        // Once everything has fired, only the two daily reminders are left pending.
        EXPECT_EQ(pendingKeys(), (std::vector<std::string>{defaultsKey::startTime, defaultsKey::endTime}));
    }
}

TEST_F(Notifications, ringingNeverPushesTheDailyRemindersOut) {
    setSwitches(1, 1);
    platform::Application::shared().enterBackground();
    scheduleReminder(defaultsKey::startTime, clock->now() + 3600);
    scheduleReminder(defaultsKey::endTime, clock->now() + 7200);
    // New orders, updates and cancellations, more than the platform keeps pending.
    const int voices[] = {11, 10, 12, 12, 11, 12, 11, 12, 10, 11, 11, 12, 12, 11, 12, 11, 12, 11};
    // After each push the pending list must stay within the platform cap, and the two reminders
    // must stay as its last two entries.
    for (int voice : voices) {
        platform::PushClient::shared().receive(payload(R"({"voice": )" + std::to_string(voice) + "}"));
        auto keys = pendingKeys();
        ASSERT_LE(keys.size(), platform::LocalNotificationScheduler::maxPending) << voice;
        ASSERT_GE(keys.size(), 2u);
        EXPECT_EQ((std::vector<std::string>(keys.end() - 2, keys.end())),
                  (std::vector<std::string>{defaultsKey::startTime, defaultsKey::endTime}))
            << "after voice " << voice;
    }
    // The room was made by the series' last notifications: it still rings from two seconds on,
    // beside every update and cancellation.
    auto keys = pendingKeys();
    EXPECT_EQ(keys.size(), platform::LocalNotificationScheduler::maxPending);
    // One "2" comes from the series' first notification, and sixteen more come from the updates
    // and cancellations: 18 voices, of which two are new orders.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "2"), 1 + 16);
    // The series' last notification is the one dropped to make room.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "120"), 0);
}

TEST_F(Notifications, lifecycleTracksActivityClearsTheBadgeAndSparesTheReminders) {
    auto& application = platform::Application::shared();
    EXPECT_TRUE(delegate->boolStatus);
    using Change = void (platform::Application::*)();
    // resignActive leaves the app counted as in use; only enterBackground clears the flag, and
    // both enterForeground and becomeActive set it again.
    const std::pair<Change, bool> steps[] = {
        {&platform::Application::resignActive, true},     {&platform::Application::enterBackground, false},
        {&platform::Application::enterForeground, true},  {&platform::Application::resignActive, true},
        {&platform::Application::enterBackground, false}, {&platform::Application::becomeActive, true},
    };
    for (const auto& [change, active] : steps) {
        (application.*change)();
        EXPECT_EQ(delegate->boolStatus, active);
    }

    application.enterBackground();
    scheduleReminder(defaultsKey::startTime, clock->now() + 3600);
    scheduleReminder(defaultsKey::endTime, clock->now() + 7200);
    platform::PushClient::shared().receive(payload(R"({"voice": 10})"));
    // Both the badge and the pending series are set up before activation, so the test can see what
    // becomeActive clears.
    application.setApplicationIconBadgeNumber(5);
    posted.clear();
    // The notice goes first: the badge, the flag and the series are as they were when it is posted.
    struct AtNotice {
        long long badge = -1;
        bool active = true;
        std::size_t pending = 0;
    } atNotice;
    // The observer captures badge, flag and pending count at the moment the order notice is
    // posted, before activation changes them.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        notice::order, [&](const platform::Notification&) {
            atNotice = {application.applicationIconBadgeNumber(), delegate->boolStatus,
                        platform::LocalNotificationScheduler::shared().scheduled().size()};
        });

    application.becomeActive();
    EXPECT_EQ(atNotice.badge, 5);
    EXPECT_FALSE(atNotice.active);
    // 62 is the 60-notification series plus the two reminders, so nothing had been cancelled yet.
    EXPECT_EQ(atNotice.pending, 62u);
    platform::NotificationCenter::defaultCenter().removeObserver(token);
    // After activation the badge is 0 and only the reminders remain.
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(pendingKeys(), (std::vector<std::string>{defaultsKey::startTime, defaultsKey::endTime}));
    EXPECT_EQ(posted, (decltype(posted){{notice::order, Value{{notice::typeKey, notice::refresh}}}}));

    // Going to the background cancels a series too, and still spares the reminders.
    delegate->creatLocationNotification(2, "", {}, false);
    // Going to the background must also cancel a series while leaving the reminders.
    application.enterBackground();
    EXPECT_EQ(pendingKeys(), (std::vector<std::string>{defaultsKey::startTime, defaultsKey::endTime}));
}

// On a phone pending notifications outlive the app: its process ends, the clock goes on, and
// the next start against the same data folder arms them again.
TEST_F(Notifications, aDailyReminderRingsTheDayAfterTheAppWasEndedAndStartedAgain) {
    const double inAnHour = clock->now() + 3600;
    // The reminder first fired thirty days ago at the same time of day, so its daily repeat makes
    // it due again in an hour.
    scheduleReminder(defaultsKey::startTime, inAnHour - 30 * 86400);
    // Pending work settles before the process is ended.
    sim->runUntilIdle();

    // Ending the process: app, scheduler, user data and defaults are reset, and only what is on
    // disk is carried into the next start.
    platform::Application::shared().reset();
    platform::LocalNotificationScheduler::shared().reset();
    TRVNUserData::reset();
    TRVNUserData::setCredentialStore(credentials);
    platform::UserDefaults::standard().reload();
    clock->setNow(clock->now() + 2 * 3600); // closed while today's reminder was due: not rung late
    // The lists this start asks for are answered: a header spinning over an unanswered one
    // would turn its picture 30 times a second through the whole day.
    for (int list = 0; list < 4; ++list)
        transport->enqueue(api::workerOrderList, platform::testing::FakeHttpTransport::Reply::json(
                                                     Value{{"status", 0}, {"volist", Value::array()}}));
    // The relaunch must rearm the reminder from disk and must not ring the one that was due while
    // the app was closed.
    launch();
    settle();
    EXPECT_EQ(pendingKeys(), std::vector<std::string>{defaultsKey::startTime});
    posted.clear();

    // Advances to one second before tomorrow's fire time, inAnHour + 86400. If no time had passed
    // since setNow, that is 82799 s.
    sim->advance(inAnHour + 86400 - clock->now() - 1);
    EXPECT_TRUE(posted.empty());
    // Two more seconds cross the fire time, so the reminder posts exactly once and raises its
    // alert.
    sim->advance(2);
    EXPECT_EQ(posted, (decltype(posted){{notice::refreshIsWork, Value{{"key", defaultsKey::startTime}}}}));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"该上班了"});
}

TEST_F(Notifications, aPushBeforeTheFirstActivationIsABackgroundPush) {
    // A fresh delegate is launched but never activated.
    auto early = std::make_shared<AppDelegate>();
    platform::Application::shared().setDelegate(early);
    early->didFinishLaunchingWithOptions(platform::Application::shared(), Value::object());
    platform::LocalNotificationScheduler::shared().cancelAll();
    sounds->played.clear();
    // An update arriving in that state plays nothing and schedules its single notification keyed
    // "2", as in the background.
    platform::PushClient::shared().receive(payload(R"({"voice": 11})"));
    EXPECT_TRUE(sounds->played.empty());
    EXPECT_EQ(pendingKeys(), std::vector<std::string>{"2"});
}

TEST_F(Notifications, remindersAlertOnlyWhileInUseAndEveryOneLowersTheBadge) {
    auto& application = platform::Application::shared();
    // The badge starts at 3 so the drop to 2 when the reminder fires can be seen.
    application.setApplicationIconBadgeNumber(3);
    // Fires while the app is in use: the scheduler hands it straight to the delegate.
    scheduleReminder(defaultsKey::startTime, clock->now() + 10);
    // A little past the fire date: the wall clock may reach it through sums that round.
    platform::RunLoop::main().advance(10.5);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->title(), "");
    EXPECT_EQ(alerts()[0]->message(), "该上班了");
    ASSERT_EQ(alerts()[0]->numberOfButtons(), 1);
    EXPECT_EQ(alerts()[0]->buttonTitleAtIndex(0), "知道了");
    // The reminder that fired lowers the badge by one.
    EXPECT_EQ(application.applicationIconBadgeNumber(), 2);
    EXPECT_EQ(posted, (decltype(posted){{notice::refreshIsWork, Value{{"key", defaultsKey::startTime}}}}));

    struct Case {
        const char* key;
        bool active;
        bool alert;
    };
    // Only a reminder key received while in use alerts; a series key such as "4" never alerts.
    // Every case lowers the badge from 2 to 1.
    const Case cases[] = {{defaultsKey::endTime, true, true},
                          {defaultsKey::endTime, false, false},
                          {defaultsKey::startTime, false, false},
                          {"4", true, false}};
    for (const auto& c : cases) {
        closeAlerts();
        if (c.active) {
            application.becomeActive();
        } else {
            application.enterBackground();
        }
        application.setApplicationIconBadgeNumber(2);
        application.receiveLocalNotification(
            Value{{"alertBody", "该下班了"}, {"alertAction", "知道了"}, {"userInfo", {{"key", c.key}}}});
        EXPECT_EQ(alerts().size(), c.alert ? 1u : 0u) << c.key << c.active;
        EXPECT_EQ(application.applicationIconBadgeNumber(), 1) << c.key;
    }
}

} // namespace
