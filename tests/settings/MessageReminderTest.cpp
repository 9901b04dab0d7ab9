/*
 * Drives the message reminder screen through the simulated UI and the fake HTTP transport, and
 * checks how it stores, arms and sends a worker's timed-work schedule. Each test first writes a
 * push record into the defaults with store() and reloads the shared user data. It then opens the
 * screen on the root stack with open() and taps switches or confirms times on the select view's
 * picker. Last, it checks four things: the stored record, the screen's labels, the pending local
 * notifications, and the requests sent to the update endpoint. store() must run before open()
 * because the screen starts from what was stored, and leave() taps back and drops the screen so
 * the next open starts fresh.
 */
#include "SettingsFixture.h"
#include "common/SelectView.h"
#include "platform/core/Calendar.h"
#include "platform/core/Log.h"
#include "platform/ui/PickerView.h"
#include "settings/TRVNMessageReminderViewController.h"

#include <algorithm>

namespace {

using platform::Value;
using Reply = platform::testing::FakeHttpTransport::Reply;
using Screen = TRVNMessageReminderViewController;

// Each test starts logged in with a plain controller at the root of the navigation stack, so the
// reminder screen is pushed above it as it would be from the mine tab.
class Reminders : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        logIn();
        showAtRoot<platform::ViewController>();
    }
    // Replaces the whole push record with sound and vibration on and the given switch state and
    // times, then reloads the shared user data from the defaults so the screen and the checks read
    // the same values; the tests use "1" for on and "-1" for off.
    void store(const char* isWork, const char* start, const char* end) {
        TRVNTool::setSomeObject(Value{{defaultsKey::video, "1"},
                                      {defaultsKey::vibration, "1"},
                                      {defaultsKey::isWork, isWork},
                                      {defaultsKey::startTime, start},
                                      {defaultsKey::endTime, end}},
                                defaultsKey::push);
        TRVNUserData::sharedUserData().setData();
    }
    // Pushed on the root stack, as the mine tab does.
    void open() {
        // A new controller each time, so nothing from an earlier open lives on in the object;
        // running until idle lets the push and the screen's first layout finish before any tap.
        screen = std::make_shared<Screen>();
        root->pushViewController(screen, false);
        sim->runUntilIdle();
    }
    // Closes any alert the case raised before tapping back, then advances one second for the pop
    // before the reference is dropped.
    void leave() {
        closeAlerts();
        ASSERT_TRUE(sim->tap(Screen::backTag));
        sim->advance(1);
        screen.reset();
    }
    // Reads one field of the push record as it is now in the defaults, which can differ from what
    // the screen shows.
    std::string pushed(const char* key) const {
        return platform::textForKey(TRVNTool::someObjectForKey(defaultsKey::push), key);
    }
    // Opens the picker of a time button, spins it to the time and confirms.
    void pick(int buttonTag, int hour, int minute) {
        ASSERT_TRUE(sim->tap(buttonTag));
        choose(hour, minute);
    }
    // Spins the open picker to the time and confirms.
    void choose(int hour, int minute) {
        sim->advance(SelectView::slideSeconds);
        auto picker = screen->selectView()->picker();
        ASSERT_TRUE(sim->pickRow(picker, hour, 0));
        ASSERT_TRUE(sim->pickRow(picker, minute, 1));
        ASSERT_TRUE(sim->tap(std::string("确定")));
        sim->advance(SelectView::slideSeconds);
    }
    // Schedules a notification under key "5", five seconds ahead and unrelated to the screen, so
    // tests can see whether the screen's rescheduling removes notifications other than its own
    // two.
    static void scheduleRinging() {
        platform::LocalNotification ringing;
        ringing.fireDate = platform::Calendar::now() + 5;
        ringing.soundName = "NewServiceOrders.wav";
        ringing.userInfo = Value{{"key", "5"}};
        platform::LocalNotificationScheduler::shared().schedule(ringing);
    }
    // Pending notification keys in sorted order, so the checks do not depend on the order in which
    // they were scheduled.
    static std::vector<std::string> sortedKeys() {
        auto keys = pendingKeys();
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    std::shared_ptr<Screen> screen;
};

// Each case stores a pair of times, then picks one end. A start at or after the end, or an end at
// or before the start, raises timeWarning, yet the picked time is still stored, shown and armed.
// For example, with 08:00–20:00, a start of 19:59 passes silently, while 20:00, equal to the end,
// warns.
TEST_F(Reminders, aStartNotBeforeTheEndOrAnEndNotAfterTheStartIsWarnedAboutAndKept) {
    struct Case {
        const char* start;
        const char* end;
        int button;
        int hour;
        int minute;
        bool warned;
    };
    const Case cases[] = {
        {"20:00", "20:00", Screen::startTimeTag, 20, 0, true},
        {"20:00", "20:00", Screen::endTimeTag, 20, 0, true},
        {"08:00", "20:00", Screen::startTimeTag, 19, 59, false},
        {"08:00", "20:00", Screen::startTimeTag, 20, 0, true},
        {"08:00", "20:00", Screen::startTimeTag, 21, 0, true},
        {"08:00", "20:00", Screen::endTimeTag, 8, 1, false},
        {"08:00", "20:00", Screen::endTimeTag, 8, 0, true},
        {"08:00", "20:00", Screen::endTimeTag, 7, 59, true},
    };
    for (const auto& c : cases) {
        store("1", c.start, c.end);
        // The ringing is armed before each open and only the two reminder keys remain after the
        // pick, so each pick cancels it.
        scheduleRinging();
        open();
        pick(c.button, c.hour, c.minute);
        char time[32];
        // Builds the zero-padded form the record uses: hour 8 and minute 1 give "08:01".
        std::snprintf(time, sizeof time, "%02d:%02d", c.hour, c.minute);
        const bool start = c.button == Screen::startTimeTag;
        EXPECT_EQ(alertMessages(),
                  c.warned ? std::vector<std::string>{Screen::timeWarning} : std::vector<std::string>{})
            << c.start << "-" << c.end << " picked " << time;
        EXPECT_EQ(pushed(start ? defaultsKey::startTime : defaultsKey::endTime), time);
        EXPECT_EQ((start ? screen->labelStartTime() : screen->labelEndTime())->text(), time);
        EXPECT_EQ(sortedKeys(), (std::vector<std::string>{defaultsKey::endTime, defaultsKey::startTime}))
            << time;
        leave();
    }
    // Requests add up across the cases without being cleared, so the total must equal the number
    // of cases, eight.
    EXPECT_EQ(requestsTo(api::updateMsg).size(), std::size(cases)) << "warned about or not, each is sent";
}

// While timed work is on the server switches the worker at the stored times, so a picked time
// goes to it at once, with the switch's call and fields. While off there is nothing to tell.
TEST_F(Reminders, aTimePickedWhileTimedWorkIsOnIsSentWithTheWholeSchedule) {
    store("1", "09:30", "18:00");
    open();
    struct Case {
        int button;
        int hour;
        int minute;
        std::map<std::string, std::string> sent;
    };
    const Case cases[] = {
        {Screen::startTimeTag,
         10,
         15,
         {{"workerid", "17"},
          {"issend", "1"},
          {"shour", "10"},
          {"smin", "15"},
          {"ehour", "18"},
          {"emin", "00"}}},
        {Screen::endTimeTag,
         19,
         5,
         {{"workerid", "17"},
          {"issend", "1"},
          {"shour", "10"},
          {"smin", "15"},
          {"ehour", "19"},
          {"emin", "05"}}},
    };
    // Both picks run on the same open screen, so the second send still carries the first pick's
    // start of 10:15 next to the new end of 19:05; minutes are zero-padded, as "00" and "05" show.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        pick(cases[i].button, cases[i].hour, cases[i].minute);
        sim->runUntilIdle();
        ASSERT_EQ(requestsTo(api::updateMsg).size(), i + 1);
        const auto sent = fields(requestsTo(api::updateMsg).back());
        for (const auto& [name, value] : cases[i].sent) {
            EXPECT_EQ(sent.at(name), value) << name << " of pick " << i;
        }
    }

    // Switching off sends a request of its own; the count is taken after it, so only the later
    // pick is measured against it.
    ASSERT_TRUE(sim->tap(Screen::isWorkTag));
    sim->runUntilIdle();
    const auto sentWhileOn = requestsTo(api::updateMsg).size();
    // The buttons are inert while off; a pick that came through all the same tells the server nothing.
    screen->btnClick(*screen->buttonStartTime());
    choose(11, 0);
    sim->runUntilIdle();
    EXPECT_EQ(pushed(defaultsKey::startTime), "11:00");
    EXPECT_EQ(requestsTo(api::updateMsg).size(), sentWhileOn);
}

// A picked time the server refuses, or that never reaches it, is only logged, as the switch's
// own send: the screen, the stored time and the armed reminder keep the picked time, also when
// the worker left before the answer, and the next send carries it.
TEST_F(Reminders, aPickedTimeTheServerDoesNotTakeStaysAsPickedEverywhere) {
    struct Case {
        const char* name;
        Reply reply;
        bool leaveFirst;
    };
    // In the last case the refusal is delayed by one second, so it arrives after leave() has
    // popped the screen.
    const Case cases[] = {
        {"refused", Reply::json({{"status", 1}, {"msg", "时间设置有误"}}), false},
        {"failed", Reply::error(7), false},
        {"refused after leaving", Reply::json({{"status", 1}, {"msg", "时间设置有误"}}, 1), true},
    };
    for (const auto& c : cases) {
        store("1", "09:30", "18:00");
        open();
        // Queued before the pick so that the pick's send gets this reply.
        transport->enqueue(api::updateMsg, c.reply);
        const auto sentBefore = requestsTo(api::updateMsg).size();
        pick(Screen::startTimeTag, 10, 15);
        if (c.leaveFirst) {
            leave();
        }
        // Two seconds are enough for the delayed reply in the last case to come in and be handled.
        sim->advance(2);
        closeAlerts();
        ASSERT_EQ(requestsTo(api::updateMsg).size(), sentBefore + 1) << c.name;
        EXPECT_TRUE(toastTexts().empty()) << c.name;
        EXPECT_EQ(pushed(defaultsKey::startTime), "10:15") << c.name;
        EXPECT_EQ(TRVNUserData::sharedUserData().stringStartTime, "10:15") << c.name;
        // Counts the pending notifications keyed to the start time; exactly one must exist, and it
        // must fire at 10:15 read in the calendar with an empty zone name.
        int armed = 0;
        for (const auto& pending : platform::LocalNotificationScheduler::shared().scheduled()) {
            if (platform::textForKey(pending.userInfo, "key") == defaultsKey::startTime) {
                const auto when = platform::Calendar("").components(pending.fireDate);
                EXPECT_EQ(std::make_pair(when.hour, when.minute), std::make_pair(10, 15)) << c.name;
                ++armed;
            }
        }
        EXPECT_EQ(armed, 1) << c.name;
        if (!c.leaveFirst) {
            leave();
        }
        // Reopening starts from the stored record, so the label shows the kept 10:15, and the end
        // pick sends the whole schedule, whose start hour must still be "10".
        open();
        EXPECT_EQ(screen->labelStartTime()->text(), "10:15") << c.name;
        pick(Screen::endTimeTag, 18, 30);
        sim->runUntilIdle();
        EXPECT_EQ(fields(requestsTo(api::updateMsg).back()).at("shour"), "10") << c.name << ": the next send";
        leave();
    }
}

// Switching on with 09:30–18:00 sends issend 1 with both times, stores "1", cancels the ringing
// and arms two daily reminders. Switching off sends issend 0, stores "-1" and removes only those
// two reminders.
TEST_F(Reminders, switchingTimedWorkOnSendsTheScheduleAndLeavesOnlyTheTwoReminders) {
    // A named device zone lets the fire dates be read as Berlin wall-clock times below; the zone
    // is set back to empty at the end.
    platform::Calendar::setDeviceTimeZone("Europe/Berlin");
    store("-1", "09:30", "18:00");
    scheduleRinging();
    open();
    ASSERT_TRUE(sim->tap(Screen::isWorkTag));
    sim->runUntilIdle();

    ASSERT_EQ(requestsTo(api::updateMsg).size(), 1u);
    const std::map<std::string, std::string> on = {{"workerid", "17"}, {"issend", "1"}, {"shour", "09"},
                                                   {"smin", "30"},     {"ehour", "18"}, {"emin", "00"}};
    for (const auto& [name, value] : on) {
        EXPECT_EQ(fields(requestsTo(api::updateMsg)[0]).at(name), value) << name;
    }
    EXPECT_EQ(pushed(defaultsKey::isWork), "1");
    EXPECT_EQ(sortedKeys(), (std::vector<std::string>{defaultsKey::endTime, defaultsKey::startTime}))
        << "the ringing is cancelled";
    const platform::Calendar berlin("Europe/Berlin");
    // Each reminder must carry the fixed alert text for its key, the shared alert action, the
    // default sound and a daily repeat.
    for (const auto& pending : platform::LocalNotificationScheduler::shared().scheduled()) {
        const std::string key = platform::textForKey(pending.userInfo, "key");
        const auto when = berlin.components(pending.fireDate);
        EXPECT_EQ(std::make_pair(when.hour, when.minute),
                  key == defaultsKey::startTime ? std::make_pair(9, 30) : std::make_pair(18, 0));
        EXPECT_EQ(pending.repeatInterval, platform::LocalNotification::Repeat::Day);
        EXPECT_EQ(pending.timeZone, "") << "wall-clock time wherever the phone is";
        EXPECT_EQ(pending.alertBody,
                  key == defaultsKey::startTime ? "已经为您更新为开工状态" : "已经为您更新为收工状态");
        EXPECT_EQ(pending.alertAction, "我知道了");
        EXPECT_EQ(pending.soundName, platform::LocalNotification::defaultSoundName);
    }
    // Once on, the time buttons take taps and are drawn black, unlike the grey inert state checked
    // further down.
    EXPECT_TRUE(screen->buttonStartTime()->isUserInteractionEnabled());
    EXPECT_EQ(screen->buttonEndTime()->currentTitleColor(), platform::Color::black());

    // Off again: the server hears it, the reminders go, a ringing that started since stays.
    scheduleRinging();
    ASSERT_TRUE(sim->tap(Screen::isWorkTag));
    sim->runUntilIdle();
    ASSERT_EQ(requestsTo(api::updateMsg).size(), 2u);
    EXPECT_EQ(fields(requestsTo(api::updateMsg)[1]).at("issend"), "0");
    EXPECT_EQ(pushed(defaultsKey::isWork), "-1");
    // Only the ringing scheduled after switching on is left, so switching off cancels just the two
    // reminder keys.
    EXPECT_EQ(pendingKeys(), std::vector<std::string>{"5"});
    platform::Calendar::setDeviceTimeZone("");
}

// Two taps turn the switch on and then off, taking the success reply and then the refusal in that
// order. Only the success message shows up in the log, and neither reply raises an alert or a
// toast.
TEST_F(Reminders, theServersAnswerIsOnlyLogged) {
    store("-1", "08:00", "20:00");
    std::vector<std::string> lines;
    // Collects every log line written while the sink is in scope.
    platform::ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
    transport->enqueue(api::updateMsg, Reply::json({{"status", 0}, {"msg", "设置成功"}}));
    transport->enqueue(api::updateMsg, Reply::json({{"status", 1}, {"msg", "时间设置有误"}}));
    open();
    ASSERT_TRUE(sim->tap(Screen::isWorkTag));
    ASSERT_TRUE(sim->tap(Screen::isWorkTag));
    sim->runUntilIdle();
    const auto logged = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("msg is 设置成功") != std::string::npos;
    });
    EXPECT_EQ(logged, 1);
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("时间设置有误"), std::string::npos);
    }
    EXPECT_TRUE(alerts().empty());
    EXPECT_TRUE(toastTexts().empty());
}

// With the switch stored off, both time buttons show the placeholder title in grey (174, 174, 174)
// and take no taps, and opening arms no reminder.
TEST_F(Reminders, whileTimedWorkIsOffTheTimeButtonsAreGreyAndInert) {
    store("-1", "08:00", "20:00");
    open();
    for (const auto& button : {screen->buttonStartTime(), screen->buttonEndTime()}) {
        EXPECT_EQ(button->currentTitle(), "设置时间");
        EXPECT_EQ(button->currentTitleColor(), platform::Color::rgb(174, 174, 174));
        EXPECT_FALSE(button->isUserInteractionEnabled());
        // The tap itself must land on the button, which is what makes "no picker opens"
        // meaningful.
        ASSERT_TRUE(sim->tap(button));
        sim->advance(1);
        EXPECT_TRUE(screen->selectView()->isHidden()) << "no picker opens";
    }
    EXPECT_TRUE(pendingKeys().empty());
}

// The sound and vibration switches flip their field between "1" and "-1" in the record and in the
// user data, send no request and leave the ringing armed.
TEST_F(Reminders, theSoundAndVibrationSwitchesStoreAndSendNothing) {
    store("1", "08:00", "20:00");
    scheduleRinging();
    open();
    ASSERT_TRUE(sim->tap(Screen::videoTag));
    EXPECT_EQ(pushed(defaultsKey::video), "-1");
    EXPECT_EQ(TRVNUserData::sharedUserData().intVideo, -1);
    ASSERT_TRUE(sim->tap(Screen::vibrationTag));
    EXPECT_EQ(pushed(defaultsKey::vibration), "-1");
    ASSERT_TRUE(sim->tap(Screen::videoTag));
    EXPECT_EQ(pushed(defaultsKey::video), "1");
    sim->runUntilIdle();
    EXPECT_TRUE(transport->requests().empty());
    EXPECT_EQ(pendingKeys(), std::vector<std::string>{"5"});
}

// A stored time that cannot be read falls back to 08:00 for the start or 20:00 for the end: "9点",
// "25:00", the empty string and "20" all give the default rows, and the start label shows "08:00".
TEST_F(Reminders, thePickerStartsAtTheStoredTimeAndAnUnreadableOneReadsAsTheDefault) {
    struct Case {
        const char* start;
        const char* end;
        int startRows[2];
        int endRows[2];
        const char* shownStart;
    };
    const Case cases[] = {
        {"09:30", "18:05", {9, 30}, {18, 5}, "09:30"},
        {"9点", "25:00", {8, 0}, {20, 0}, "08:00"},
        {"", "20", {8, 0}, {20, 0}, "08:00"},
    };
    for (const auto& c : cases) {
        store("1", c.start, c.end);
        open();
        EXPECT_EQ(screen->labelStartTime()->text(), c.shownStart) << c.start;
        // Pairs each button tag with the rows its picker is expected to open at.
        const std::pair<int, const int*> pickers[] = {{Screen::startTimeTag, c.startRows},
                                                      {Screen::endTimeTag, c.endRows}};
        for (const auto& [tag, rows] : pickers) {
            ASSERT_TRUE(sim->tap(tag));
            sim->advance(SelectView::slideSeconds);
            auto picker = screen->selectView()->picker();
            EXPECT_EQ(screen->selectView()->titleLabel()->text(),
                      tag == Screen::startTimeTag ? "开始时间" : "结束时间");
            EXPECT_EQ(picker->selectedRowInComponent(0), rows[0]) << c.start << " / " << c.end;
            EXPECT_EQ(picker->selectedRowInComponent(1), rows[1]) << c.start << " / " << c.end;
            // Confirming unmoved keeps the time and sets both reminders.
            ASSERT_TRUE(sim->tap(std::string("确定")));
            sim->advance(SelectView::slideSeconds);
            EXPECT_EQ(sortedKeys(), (std::vector<std::string>{defaultsKey::endTime, defaultsKey::startTime}));
        }
        // Confirming without moving the wheels stores the rows as read, so an unreadable start is
        // saved as "08:00".
        char start[32];
        std::snprintf(start, sizeof start, "%02d:%02d", c.startRows[0], c.startRows[1]);
        EXPECT_EQ(pushed(defaultsKey::startTime), start);
        leave();
    }
}

// Tapping a row off the centre band moves that wheel by that many rows. The hour goes from 8 to 9;
// the minute goes from 0 to 2 and back to 1, so confirming stores "09:01".
TEST_F(Reminders, tappingARowAboveOrBelowTheBandSpinsItsWheelThere) {
    store("1", "08:00", "20:00");
    open();
    ASSERT_TRUE(sim->tap(Screen::startTimeTag));
    sim->advance(SelectView::slideSeconds);
    auto picker = screen->selectView()->picker();
    // Converted to window coordinates because tapAt takes screen points, not picker points.
    const platform::Rect wheels = picker->convertRect(picker->bounds(), nullptr);
    const double row = picker->rowHeightForComponent(0);
    const double middle = wheels.minY() + wheels.height() / 2;
    // Hour wheel: one row down; minute wheel: two rows down, then one back up; the band itself.
    const platform::Point taps[] = {{wheels.minX() + wheels.width() / 4, middle + row},
                                    {wheels.minX() + wheels.width() * 3 / 4, middle + 2 * row},
                                    {wheels.minX() + wheels.width() * 3 / 4, middle - row},
                                    {wheels.minX() + wheels.width() / 4, middle}};
    // Hour taps land at a quarter of the width and minute taps at three quarters, one per wheel.
    for (const auto& point : taps) {
        ASSERT_TRUE(sim->tapAt(point));
    }
    EXPECT_EQ(picker->selectedRowInComponent(0), 9);
    EXPECT_EQ(picker->selectedRowInComponent(1), 1);
    sim->advance(SelectView::slideSeconds);
    EXPECT_FALSE(screen->selectView()->isHidden()) << "a tap on the wheels is no tap on the background";
    ASSERT_TRUE(sim->tap(std::string("确定")));
    EXPECT_EQ(pushed(defaultsKey::startTime), "09:01");
}

// With no record stored, the screen shows the on state and the defaults, writes nothing on open,
// and stores 08:00–20:00 with every switch on when it is left.
TEST_F(Reminders, openingAndLeavingStoresWhatTheScreenShows) {
    open();
    EXPECT_TRUE(TRVNTool::someObjectForKey(defaultsKey::push).is_null());
    EXPECT_EQ(sim->findByText("已开启").size(), 1u);
    leave();
    const Value expected = {{defaultsKey::video, "1"},
                            {defaultsKey::vibration, "1"},
                            {defaultsKey::isWork, "1"},
                            {defaultsKey::startTime, "08:00"},
                            {defaultsKey::endTime, "20:00"}};
    EXPECT_EQ(TRVNTool::someObjectForKey(defaultsKey::push), expected);
    EXPECT_EQ(root->viewControllers().size(), 1u);
}

// With notification types set to 0, the screen shows the other status text and drops the sound
// rows. The schedule block sits 20 points under the note and below the 64-point top.
TEST_F(Reminders, withoutNotificationsTheSoundRowsAreLeftOutAndTheScheduleFollowsTheNote) {
    platform::Application::shared().registerUserNotificationSettings(Value{{"types", 0}});
    open();
    EXPECT_EQ(sim->findByText("已停用").size(), 1u);
    EXPECT_TRUE(sim->findByText("铃声提醒").empty());
    EXPECT_EQ(sim->findByTag(Screen::videoTag), nullptr);
    auto schedule = sim->findByTag(Screen::workRowTag)->superview();
    auto note = sim->findByText("要开启或停用,您可以在设置>通知中心找到Pelorin-服务商版进行设置");
    ASSERT_EQ(note.size(), 1u);
    EXPECT_EQ(schedule->frame().minY(), note[0]->frame().maxY() + 20);
    EXPECT_GT(schedule->frame().minY(), 64) << "clear of the navigation bar";
}

} // namespace
