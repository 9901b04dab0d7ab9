/*
 * Tests LocalNotificationScheduler on the main run loop driven by a manual clock. It covers fire
 * order and single firing, daily repeats held to wall-clock time in a zone, behaviour after sleeps
 * and clock jumps, the cap on pending entries, cancelling, background display, and persistence to
 * a file across restarts. SchedulerTest builds a scheduler whose active check reads `active` and
 * whose delivery handler records each notification's key and the run loop's time.
 * KeptSchedulerTest adds a temporary folder and a restart that builds a fresh scheduler the way a
 * new process would. Time moves only through advance, setNow and runUntilIdle, so every expected
 * instant is exact.
 */
#include "platform/device/LocalNotificationScheduler.h"

#include "platform/core/Log.h"
#include "platform/testing/RecordingNotificationPresenter.h"
#include "platform/testing/TemporaryFolder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using namespace platform;
namespace pt = platform::testing;

namespace {

// The main run loop on a manual clock, and a scheduler whose deliveries are recorded.
struct SchedulerTest : ::testing::Test {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1772884800); // 2026-03-07 12:00 UTC
    std::optional<LocalNotificationScheduler> scheduler;
    // Returned by the active check installed below; setting it false makes firings go to a
    // presenter instead of the delivery handler, as the background test shows.
    bool active = true;
    // One recorded delivery: the userInfo key and the run loop's time when the handler ran.
    struct Delivery {
        std::string key;
        double at;
    };
    std::vector<Delivery> delivered;

    SchedulerTest() {
        RunLoop::main().setClock(clock);
        scheduler.emplace();
        scheduler->setIsAppActive([this] { return active; });
        scheduler->setDeliveryHandler([this](const LocalNotification& n) {
            delivered.push_back({textForKey(n.userInfo, "key"), RunLoop::main().now()});
        });
    }
    // The scheduler is destroyed while the manual clock is still installed; only then is the
    // system clock restored for the next test.
    ~SchedulerTest() override {
        scheduler.reset();
        RunLoop::main().setClock(std::make_shared<SystemClock>());
    }

    // One-off notification due `delay` seconds after now, told apart from others only by its
    // userInfo key.
    LocalNotification keyed(const std::string& key, double delay) {
        LocalNotification n;
        n.fireDate = clock->now() + delay;
        n.userInfo = {{"key", key}};
        return n;
    }
    // Daily repeating notification whose fireDate may lie long in the past; the tests expect the
    // scheduler to move it to the next occurrence of the same wall-clock time in `zone`.
    LocalNotification daily(const std::string& key, double fireDate, const std::string& zone) {
        LocalNotification n;
        n.fireDate = fireDate;
        n.timeZone = zone;
        n.repeatInterval = LocalNotification::Repeat::Day;
        n.alertBody = "reminder";
        n.userInfo = {{"key", key}};
        return n;
    }
    // Keys of delivered notifications, in delivery order.
    std::vector<std::string> keys() const {
        std::vector<std::string> result;
        for (const auto& d : delivered)
            result.push_back(d.key);
        return result;
    }
    // Keys of pending notifications in the order scheduled() reports them, which the first test
    // shows is fire-date order.
    std::vector<std::string> pendingKeys() const {
        std::vector<std::string> result;
        for (const auto& n : scheduler->scheduled())
            result.push_back(textForKey(n.userInfo, "key"));
        return result;
    }
};

} // namespace

// Entries are scheduled out of order; scheduled() sorts them by fireDate, and the two tied at 15 s
// keep the order they were scheduled in.
TEST_F(SchedulerTest, FiresInFireDateOrderEachAtItsTimeAndOnlyOnce) {
    for (auto [key, delay] :
         {std::pair{"30", 30.0}, {"10", 10.0}, {"20", 20.0}, {"15a", 15.0}, {"15b", 15.0}})
        scheduler->schedule(keyed(key, delay));
    EXPECT_EQ(pendingKeys(), (std::vector<std::string>{"10", "15a", "15b", "20", "30"}));

    // Just short of the first fire date nothing has fired. The long advance then lets each fire at
    // its own time, checked as the start time plus its key read as seconds.
    RunLoop::main().advance(9.999);
    EXPECT_TRUE(delivered.empty());
    RunLoop::main().advance(100);

    EXPECT_EQ(keys(), (std::vector<std::string>{"10", "15a", "15b", "20", "30"}));
    for (const auto& d : delivered)
        EXPECT_DOUBLE_EQ(d.at, 1772884800 + std::stod(d.key));
    // One-off notifications leave the pending list once fired.
    EXPECT_TRUE(scheduler->scheduled().empty());
}

TEST_F(SchedulerTest, DailyReminderFromAnOldDateFiresEveryDayAtItsWallClockTime) {
    // 2015-07-23 09:30 in Shanghai, the way reminders are dated; now is 20:00 there.
    scheduler->schedule(daily("startTime", 1437615000, "Asia/Shanghai"));
    // Scheduling rolls the old date forward at once, so the pending entry already holds the next
    // 09:30 in that zone.
    ASSERT_EQ(scheduler->scheduled().size(), 1u);
    EXPECT_DOUBLE_EQ(scheduler->scheduled()[0].fireDate, 1772933400); // tomorrow 09:30 there

    // Three days pass: three firings exactly a day apart, and the reminder stays pending one day
    // past the last.
    RunLoop::main().advance(3 * 86400);

    ASSERT_EQ(delivered.size(), 3u);
    for (int day = 0; day < 3; ++day)
        EXPECT_DOUBLE_EQ(delivered[day].at, 1772933400 + day * 86400.0);
    ASSERT_EQ(scheduler->scheduled().size(), 1u);
    EXPECT_DOUBLE_EQ(scheduler->scheduled()[0].fireDate, 1772933400 + 3 * 86400.0);
}

TEST_F(SchedulerTest, ADailyReminderFiredAHairBeforeItsDateFiresOnceThatDay) {
    // Due together with an earlier one-off, inside the scheduler's rounding allowance.
    scheduler->schedule(keyed("once", 60));
    scheduler->schedule(daily("daily", clock->now() + 60.0005, ""));

    // At 60 s the one-off is due, and the daily one, 0.5 ms later, falls inside the allowance and
    // fires in the same pass. The extra second checks it does not fire again. Its next date is its
    // own fireDate plus one day, not the firing time plus one day.
    RunLoop::main().advance(60);
    RunLoop::main().advance(1);

    EXPECT_EQ(keys(), (std::vector<std::string>{"once", "daily"}));
    ASSERT_EQ(scheduler->scheduled().size(), 1u);
    EXPECT_NEAR(scheduler->scheduled()[0].fireDate, 1772884800 + 60.0005 + 86400, 1e-3);
}

// The local time stays 09:00 across the change, so the UTC gap between the first two firings
// shrinks from 86400 to 82800 seconds, then returns to 86400.
TEST_F(SchedulerTest, DailyReminderKeepsItsLocalTimeAcrossADaylightSavingChange) {
    clock->setNow(1774598400 + 60); // 2026-03-27 09:01 in Berlin, two days before summer time
    scheduler->schedule(daily("endTime", 1437634800, "Europe/Berlin")); // 09:00 there

    RunLoop::main().advance(3 * 86400);

    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_DOUBLE_EQ(delivered[0].at, 1774684800); // 03-28 09:00 CET = 08:00 UTC
    EXPECT_DOUBLE_EQ(delivered[1].at, 1774767600); // 03-29 09:00 CEST = 07:00 UTC
    EXPECT_DOUBLE_EQ(delivered[2].at, 1774854000);
}

// Uptime stands still while the machine sleeps; a set clock moves wall time alone. Either way
// the reminder keeps to the wall clock: one that passed meanwhile rings once on waking.
TEST_F(SchedulerTest, ADailyReminderRingsAtItsWallClockTimeAfterASleepOrAClockChange) {
    constexpr long hour = 3600;
    constexpr long day = 24 * hour;
    constexpr long elevenPm = 1772895600; // 2026-03-07 23:00 in Shanghai
    constexpr long eightAm = 1772928000;  // 03-08 08:00 there
    // Each case gives the time spent awake before the jump, the jump of wall time in seconds, and
    // the expected ring times rounded to whole seconds.
    struct Case {
        const char* what;
        double awakeFirst;
        double jump;
        std::vector<long> rings;
    };
    // Example, second case: the jump takes 23:00 to 09:00, an hour past 08:00, so the missed
    // reminder rings once at once (eightAm + hour). The two days that follow then reach 09:00
    // again and include two more 08:00 rings. In the fourth case the clock goes back to 05:00 and
    // the reminder still waits for 08:00. In the last, it rang at 08:00, the clock went back a day
    // to 08:30, and 08:00 comes round again.
    const Case cases[] = {
        {"asleep from 23:00 to 07:00", 0, 8 * hour, {eightAm, eightAm + day}},
        {"asleep from 23:00 to 09:00", 0, 10 * hour, {eightAm + hour, eightAm + day, eightAm + 2 * day}},
        {"clock set forward from 07:00 to 07:50", 8 * hour, 50 * 60, {eightAm, eightAm + day}},
        {"clock set back from 07:00 to 05:00", 8 * hour, -2 * hour, {eightAm, eightAm + day}},
        {"clock set back a day after it rang", 9.5 * hour, -day, {eightAm, eightAm, eightAm + day}},
    };
    // Each case starts from an emptied scheduler at 23:00; runUntilIdle lets the cancel settle
    // before the record is cleared.
    for (const auto& c : cases) {
        scheduler->cancelAll();
        clock->setNow(elevenPm);
        RunLoop::main().runUntilIdle();
        delivered.clear();
        scheduler->schedule(daily("startTime", 1437609600, "Asia/Shanghai")); // 08:00 there

        RunLoop::main().advance(c.awakeFirst);
        clock->setNow(clock->now() + c.jump);
        RunLoop::main().advance(2 * day);

        std::vector<long> rings;
        for (const auto& d : delivered)
            rings.push_back(std::lround(d.at));
        EXPECT_EQ(rings, c.rings) << c.what;
    }
}

// Waking in the middle of a ringing series: of the one-offs that came due while asleep, only
// the latest of each sound rings, not the whole backlog at once; daily reminders ring as ever,
// and what is due after waking rings at its time.
TEST_F(SchedulerTest, AfterAWallClockJumpOnlyTheLatestOneOffOfEachSoundThatCameDueRings) {
    std::vector<std::string> logged;
    ScopedLogSink sink([&](const std::string& line) { logged.push_back(line); });
    const double start = clock->now();
    auto sounding = [&](const std::string& key, double delay, const char* sound) {
        LocalNotification n = keyed(key, delay);
        n.soundName = sound;
        return n;
    };
    for (int second = 10; second <= 100; second += 10)
        scheduler->schedule(sounding("series" + std::to_string(second), second, "NewServiceOrders.wav"));
    scheduler->schedule(sounding("update", 35, "11.wav"));
    scheduler->schedule(sounding("silent", 45, ""));
    scheduler->schedule(sounding("silent2", 55, ""));
    scheduler->schedule(daily("startTime", start + 50, ""));

    // series10 fires normally. The jump to start + 75 then makes series20 to 70, update (35),
    // silent (45), silent2 (55) and the daily reminder (50) all due together.
    RunLoop::main().advance(15);
    ASSERT_EQ(keys(), std::vector<std::string>{"series10"});
    clock->setNow(start + 75);
    RunLoop::main().runUntilIdle();

    // Per sound only the latest survives: update for "11.wav", silent2 for the empty sound,
    // series70 for the series; the daily one rings regardless. Survivors fire in fireDate order
    // 35, 50, 55, 70, and series20 to 60 plus silent are dropped.
    EXPECT_EQ(keys(), (std::vector<std::string>{"series10", "update", "startTime", "silent2", "series70"}));
    // Later entries still fire on time, the last at start + 100, and only the daily reminder
    // remains pending.
    RunLoop::main().advance(30);
    EXPECT_EQ(keys(), (std::vector<std::string>{"series10", "update", "startTime", "silent2", "series70",
                                                "series80", "series90", "series100"}));
    EXPECT_DOUBLE_EQ(delivered.back().at, start + 100);
    const auto dropped = std::count_if(logged.begin(), logged.end(), [](const std::string& line) {
        return line.find("dropped") != std::string::npos;
    });
    EXPECT_EQ(dropped, 1) << "one line for the whole backlog";
    EXPECT_EQ(pendingKeys(), std::vector<std::string>{"startTime"});
}

// Trace: the daily entry plus keys 70 down to 8 fill 64 slots. Each further one-off pushes out
// whichever would fire last: first the daily entry at 3600 s, then 70, 69 and so on to 65. That
// makes seven drops and seven log lines, and even a repeating reminder is not spared.
TEST_F(SchedulerTest, AtMost64PendingAndTheOnesThatWouldFireLastAreDropped) {
    std::vector<std::string> logged;
    ScopedLogSink sink([&](const std::string& line) { logged.push_back(line); });
    scheduler->schedule(daily("startTime", clock->now() + 3600, ""));
    for (int d = 70; d >= 1; --d)
        scheduler->schedule(keyed(std::to_string(d), d));

    ASSERT_EQ(scheduler->scheduled().size(), 64u);
    std::vector<std::string> expected;
    for (int d = 1; d <= 64; ++d)
        expected.push_back(std::to_string(d));
    EXPECT_EQ(pendingKeys(), expected);
    EXPECT_EQ(logged.size(), 7u);
    EXPECT_NE(logged.back().find("dropped"), std::string::npos);

    RunLoop::main().advance(7200);
    // Over two hours only keys 1 to 64 fire; the dropped daily reminder never does.
    EXPECT_EQ(keys(), expected);
}

TEST_F(SchedulerTest, CancellingByUserInfoSparesTheDailyRemindersAndTheUnkeyed) {
    scheduler->schedule(daily("startTime", clock->now() + 600, ""));
    scheduler->schedule(daily("endTime", clock->now() + 900, ""));
    LocalNotification unkeyed;
    unkeyed.fireDate = clock->now() + 50;
    scheduler->schedule(unkeyed);
    for (int d = 2; d <= 120; d += 2)
        scheduler->schedule(keyed(std::to_string(d), d));
    // Two daily, one unkeyed and sixty keyed one-offs make 63, under the cap, so nothing was
    // dropped.
    ASSERT_EQ(scheduler->scheduled().size(), 63u);

    // The app's canceller: every keyed notification that is not a daily reminder goes.
    for (const auto& n : scheduler->scheduled()) {
        // The unkeyed notification has null userInfo and is skipped, so it survives; pendingKeys
        // lists it with an empty key.
        if (n.userInfo.is_null())
            continue;
        std::string key = textForKey(n.userInfo, "key");
        if (key != "startTime" && key != "endTime")
            scheduler->cancel(n);
    }

    EXPECT_EQ(pendingKeys(), (std::vector<std::string>{"", "startTime", "endTime"}));
    RunLoop::main().advance(1000);
    EXPECT_EQ(keys(), (std::vector<std::string>{"", "startTime", "endTime"}));
    // After 1000 s all three fired; the two daily reminders stay pending for the next day and the
    // unkeyed one is gone.
    EXPECT_EQ(scheduler->scheduled().size(), 2u);
}

TEST_F(SchedulerTest, InTheBackgroundItIsShownAndDeliveredOnlyWhenOpened) {
    auto presenter = std::make_shared<pt::RecordingNotificationPresenter>();
    scheduler->setPresenter(presenter);
    active = false;
    LocalNotification ring = keyed("2", 2);
    ring.soundName = "NewServiceOrders.wav";
    scheduler->schedule(ring);
    scheduler->schedule(keyed("4", 4));

    // Inactive: both firings go to the presenter, the first with its sound name, and neither
    // reaches the delivery handler.
    RunLoop::main().advance(5);
    ASSERT_EQ(presenter->shown.size(), 2u);
    EXPECT_EQ(presenter->shown[0].soundName, "NewServiceOrders.wav");
    EXPECT_TRUE(delivered.empty());

    active = true;
    // Opening shown entry 1 delivers only that notification; entry 0 stays undelivered until
    // opened.
    presenter->open(1);
    EXPECT_EQ(keys(), std::vector<std::string>{"4"});

    scheduler.reset();
    // Existing comment notwithstanding, the assertion below is what proves the click had no
    // effect.
    presenter->open(0); // the scheduler is gone: a late click does nothing
    EXPECT_EQ(keys(), std::vector<std::string>{"4"});
}

TEST_F(SchedulerTest, CancelAllFromTheDeliveryHandlerStopsTheRest) {
    scheduler->setDeliveryHandler([this](const LocalNotification& n) {
        delivered.push_back({textForKey(n.userInfo, "key"), RunLoop::main().now()});
        // Cancelling inside the handler stops the rest: after "1" fires, "2" and "3" never fire
        // during the ten seconds.
        scheduler->cancelAll();
    });
    for (int d = 1; d <= 3; ++d)
        scheduler->schedule(keyed(std::to_string(d), d));
    RunLoop::main().advance(10);
    EXPECT_EQ(keys(), std::vector<std::string>{"1"});
}

namespace {

// The scheduler of a process that ended and of the next one, on the same data folder.
struct KeptSchedulerTest : SchedulerTest {
    pt::TemporaryFolder folder;
    // Path of the scheduler's kept file in the temporary folder, used by every scheduler built in
    // the test.
    std::filesystem::path file = folder.file(LocalNotificationScheduler::fileName);

    // The process ends after the turn that scheduled; `closed` seconds pass before the next one
    // starts and arms what was kept.
    void restart(double closed) {
        // The pending turn finishes before emplace destroys the old scheduler and builds a new one
        // with the same hooks.
        RunLoop::main().runUntilIdle();
        scheduler.emplace();
        scheduler->setIsAppActive([this] { return active; });
        scheduler->setDeliveryHandler([this](const LocalNotification& n) {
            delivered.push_back({textForKey(n.userInfo, "key"), RunLoop::main().now()});
        });
        // The clock moves before keepIn, so loading sees everything that came due while the app
        // was closed.
        clock->setNow(clock->now() + closed);
        scheduler->keepIn(file);
    }
};

} // namespace

TEST_F(KeptSchedulerTest, ADailyReminderFiresTheNextDayAfterARestartAndWhatCameDueMeanwhileIsDropped) {
    // The first scheduler keeps to the file too, so what it schedules here is there for the
    // restart to load.
    scheduler->keepIn(file);
    // 09:30 in Shanghai (now is 20:00 there); a ringing series due within seconds; one next week.
    scheduler->schedule(daily("startTime", 1437615000, "Asia/Shanghai"));
    for (int delay = 2; delay <= 6; delay += 2)
        scheduler->schedule(keyed("ring" + std::to_string(delay), delay));
    scheduler->schedule(keyed("nextWeek", 7 * 86400));
    RunLoop::main().advance(2);
    ASSERT_EQ(keys(), std::vector<std::string>{"ring2"});

    // ring4 and ring6 came due during the minute and are dropped on load, while startTime and
    // nextWeek are armed again.
    restart(60); // closed a minute: the rest of the series came due meanwhile
    EXPECT_EQ(pendingKeys(), (std::vector<std::string>{"startTime", "nextWeek"}));
    RunLoop::main().advance(86400);
    ASSERT_EQ(keys(), (std::vector<std::string>{"ring2", "startTime"}));
    EXPECT_DOUBLE_EQ(delivered[1].at, 1772933400); // tomorrow 09:30 there

    restart(3 * 86400); // closed three days, its reminders among them: not fired late
    EXPECT_EQ(delivered.size(), 2u);
    EXPECT_EQ(pendingKeys(), (std::vector<std::string>{"startTime", "nextWeek"}));
    // The clock now reads 20:01 there, three days after the evening that followed the first
    // firing, so the next 09:30 is four days after the first firing; the missed ones are not
    // fired.
    EXPECT_DOUBLE_EQ(scheduler->scheduled()[0].fireDate, 1772933400 + 4 * 86400.0);
    RunLoop::main().advance(7 * 86400);
    const auto all = keys();
    // nextWeek survived two restarts and still fired exactly once.
    EXPECT_EQ(std::count(all.begin(), all.end(), "nextWeek"), 1);

    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The kept file is readable and writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // cancelAll is kept as well, so the next process arms nothing.
    scheduler->cancelAll();
    restart(0);
    EXPECT_TRUE(scheduler->scheduled().empty());
}

TEST_F(KeptSchedulerTest, AnUnusableFileIsKeptAsideAndLoggedAndNothingIsArmed) {
    // The cases: truncated JSON, an object instead of an array, a fireDate given as a string, an
    // unknown repeatInterval, a numeric timeZone, a non-object element, and a fireDate of 1e300.
    const std::string cases[] = {
        "[{\"fireDate\": 17728",
        "{\"fireDate\": 1772884900}",
        R"([{"fireDate": "1772884900", "repeatInterval": "none", "applicationIconBadgeNumber": 0,
             "timeZone": "", "soundName": "", "alertBody": "", "alertAction": ""}])",
        R"([{"fireDate": 1772884900, "repeatInterval": "weekly", "applicationIconBadgeNumber": 0,
             "timeZone": "", "soundName": "", "alertBody": "", "alertAction": ""}])",
        R"([{"fireDate": 1772884900, "repeatInterval": "none", "applicationIconBadgeNumber": 0,
             "timeZone": 8, "soundName": "", "alertBody": "", "alertAction": ""}])",
        "[5]",
        R"([{"fireDate": 1e300, "repeatInterval": "day", "applicationIconBadgeNumber": 0,
             "timeZone": "", "soundName": "", "alertBody": "", "alertAction": ""}])",
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes);
        RunLoop::main().runUntilIdle();
        // The folder is emptied between cases so exactly one set-aside copy is found afterwards.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove_all(entry.path());
        std::ofstream(file) << bytes;
        std::string logged;
        ScopedLogSink sink([&](const std::string& line) { logged += line + "\n"; });
        // Loading the bad file arms nothing, logs "is unusable", and moves the file to a name
        // starting with fileName plus ".corrupt-", bytes unchanged.
        restart(0);
        EXPECT_TRUE(scheduler->scheduled().empty());
        EXPECT_NE(logged.find("is unusable"), std::string::npos) << logged;
        std::vector<std::string> aside;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename().string().starts_with(
                    std::string(LocalNotificationScheduler::fileName) + ".corrupt-"))
                aside.push_back(entry.path().string());
        ASSERT_EQ(aside.size(), 1u);
        std::ifstream kept(aside[0]);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bytes);
        // What is scheduled next is kept anew.
        scheduler->schedule(keyed("next", 10));
        // A fresh file is written for the next schedule, and a restart loads it.
        restart(0);
        EXPECT_EQ(pendingKeys(), std::vector<std::string>{"next"});
    }
}
