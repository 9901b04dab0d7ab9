/*
 * Sets the reminder preferences: sound and vibration switches, shown only when the app may notify,
 * and a timed start and stop of work with two daily local notifications. viewDidLoad copies stored
 * settings into the string fields through loadSettings, then builds the rows and one SelectView
 * picker shared by both times. btnClick routes each tap by tag to flip, switchWork or openPicker,
 * then always saves. The picker answers through selectRowReturnArray, which updates a time, warns
 * on a wrong order, saves and reschedules. changeButton reads intIsWork from the shared user data,
 * not strIsWork_, so it runs after save.
 */
#include "settings/TRVNMessageReminderViewController.h"

#include "common/KXHttpRequest.h"
#include "common/NSStringVerification.h"
#include "common/Palette.h"
#include "common/TRVNNames.h"
#include "common/TRVNNavBarView.h"
#include "common/TRVNTool.h"
#include "common/TRVNUserData.h"
#include "common/WeakTarget.h"
#include "platform/core/Calendar.h"
#include "platform/core/Log.h"
#include "platform/core/Regex.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/PushClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemVersion.h"

#include <cstdio>

using platform::Color;
using platform::Rect;
using platform::Value;

namespace {

// The badge, sound and alert types together, asked for before each reminder is scheduled on system
// 8.0 and later.
constexpr int allNotificationTypes =
    platform::Application::Badge | platform::Application::Sound | platform::Application::Alert;

// The two daily reminders, told apart by the "key" of their user info.
struct Reminder {
    // Matched against the user-info "key" of scheduled notifications and against the name given to
    // creatLocationNotification.
    const char* key;
    const char* alertBody;
};
const Reminder reminders[] = {
    {defaultsKey::startTime, "已经为您更新为开工状态"},
    {defaultsKey::endTime, "已经为您更新为收工状态"},
};

// Returns the matching entry by string comparison, or nullptr for any other key, which marks a
// notification as not one of the two reminders.
const Reminder* reminderFor(const std::string& key) {
    for (const auto& reminder : reminders) {
        if (key == reminder.key) {
            return &reminder;
        }
    }
    return nullptr;
}

// A stored switch: "1" on, "-1" off (an unset 0 reads as off).
std::string flagText(long long value) {
    // 1 gives "1", 0 gives "-1", and any other number is written as is, e.g. 2 gives "2", which
    // the "1" comparisons treat as off.
    return value == 0 ? "-1" : std::to_string(value);
}

// A stored time that is no "HH:mm" would leave the picker without a row to show.
std::string timeOr(const std::string& stored, const char* fallback) {
    // "07:30" is kept, while "7:30" or "24:00" fail the pattern and give the fallback.
    return platform::matchesWhole("(?:[01][0-9]|2[0-3]):[0-5][0-9]", stored) ? stored : fallback;
}

Value twoDigits(int count) {
    Value texts = Value::array();
    for (int i = 0; i < count; ++i) {
        char text[12];
        // Zero-padded, so twoDigits(24) gives "00" to "23", the same form a stored "08:00" splits
        // into.
        std::snprintf(text, sizeof text, "%02d", i);
        texts.push_back(text);
    }
    return texts;
}

int indexOf(const Value& texts, const std::string& text) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == text) {
            return static_cast<int>(i);
        }
    }
    // A text not found gives row 0, so an unmatched time opens the picker at "00".
    return 0;
}

std::shared_ptr<platform::View> whiteRow(Rect frame) {
    auto row = platform::View::make(frame);
    row->setBackgroundColor(Color::white());
    return row;
}

std::shared_ptr<platform::Label> label(Rect frame, const std::string& text) {
    auto view = platform::Label::make(frame);
    view->setText(text);
    return view;
}

void makeSwitch(platform::Button& button, Rect frame, bool on) {
    button.setFrame(frame);
    button.setImage(platform::Image::named("MY_StartNoSelect"), platform::ControlStateNormal);
    button.setImage(platform::Image::named("MY_StartSelect"), platform::ControlStateSelected);
    // The selected state is the switch's on value; flip and the taps read it back.
    button.setSelected(on);
}

} // namespace

void TRVNMessageReminderViewController::viewDidLoad() {
    TRVNBaseViewController::viewDidLoad();
    const double width = platform::Screen::main().bounds().width();

    auto bar = TRVNNavBarView::make();
    bar->labelTitle->setText("消息提醒");
    bar->btnLeft->setTag(backTag);
    addWeakTarget(*bar->btnLeft, sharedAs<TRVNMessageReminderViewController>(),
                  &TRVNMessageReminderViewController::btnClick);
    view()->addSubview(bar);

    loadSettings();
    // Read once here: the sound rows and the status text stay as loaded while the screen is shown.
    const bool allowed = isAllowNotifaction();
    arrayHour_ = twoDigits(24);
    arrayMinute_ = twoDigits(60);

    auto notificationRow = whiteRow(Rect(0, bar->frame().maxY() + 10, width, 44));
    notificationRow->addSubview(label(Rect(10, 0, 200, 44), "接收新消息提醒"));
    auto status = label(Rect(width - 90, 0, 80, 44), allowed ? "已开启" : "已停用");
    status->setTextAlignment(platform::TextAlignment::Right);
    status->setTextColor(palette::greyText);
    notificationRow->addSubview(status);
    view()->addSubview(notificationRow);

    auto note = label(Rect(10, notificationRow->frame().maxY() + 10, width - 20, 50),
                      "要开启或停用,您可以在设置>通知中心找到Pelorin-服务商版进行设置");
    note->setFont(platform::Font::systemFont(16));
    note->setTextColor(palette::greyText);
    note->setBackgroundColor(Color::clear());
    note->setNumberOfLines(0);
    view()->addSubview(note);

    // 132 tall for three 44-point rows overlapping by half a point; placed at 0 for now and moved
    // once the rows above are built.
    auto container = whiteRow(Rect(0, 0, width, 132));
    view()->addSubview(container);
    // Without the sound rows the schedule sits where they would have begun.
    const double top = allowed ? buildSoundRows(note->frame().maxY() + 20) : note->frame().maxY();
    container->setFrame(Rect(0, top + 20, width, 132));
    creatWrok(container);

    // One picker serves both times; openPicker sets its tag so selectRowReturnArray knows which
    // time was picked.
    selectView_ = SelectView::make();
    selectView_->setDelegate(sharedAs<SelectViewDelegate>());
    selectView_->isUseBtn = true;
    selectView_->isUseSelectRow = true;
    view()->addSubview(selectView_);
}

void TRVNMessageReminderViewController::loadSettings() {
    const auto& user = TRVNUserData::sharedUserData();
    strVideo_ = flagText(user.intVideo);
    strVibration_ = flagText(user.intVibration);
    strIsWork_ = flagText(user.intIsWork);
    // isTimingWork_ is 1 only for a stored "1"; it is what loadData sends as issend.
    isTimingWork_ = strIsWork_ == "1" ? 1 : 0;
    strStartTime_ = timeOr(user.stringStartTime, "08:00");
    // Stored times that fail the pattern fall back to 08:00 and 20:00 before anything reads them.
    strEndTime_ = timeOr(user.stringEndTime, "20:00");
}

// The "提示音效" heading and the sound and vibration rows from `top`; answers their bottom.
double TRVNMessageReminderViewController::buildSoundRows(double top) {
    const double width = platform::Screen::main().bounds().width();
    auto heading = label(Rect(10, top, 100, 20), "提示音效");
    view()->addSubview(heading);
    const auto& user = TRVNUserData::sharedUserData();
    const std::pair<const char*, bool> rows[] = {{"铃声提醒", user.intVideo == 1},
                                                 {"震动提醒", user.intVibration == 1}};
    double bottom = heading->frame().maxY();
    for (int i = 0; i < 2; ++i) {
        // Rows start 10 below the heading and stack 44 apart, so with the heading ending at y the
        // second row ends at y + 98.
        auto row = whiteRow(Rect(0, heading->frame().maxY() + 10 + 44 * i, width, 44));
        row->setBorderWidth(0.5);
        row->setBorderColor(palette::hairline);
        row->addSubview(label(Rect(10, 0, 100, 44), rows[i].first));
        auto toggle = platform::Button::make();
        // Row 1 gets videoTag + 1, which btnClick must see as vibrationTag for the vibration
        // switch to flip.
        toggle->setTag(videoTag + i);
        makeSwitch(*toggle, Rect(width - 70, 8, 60, 28), rows[i].second);
        addWeakTarget(*toggle, sharedAs<TRVNMessageReminderViewController>(),
                      &TRVNMessageReminderViewController::btnClick);
        row->addSubview(toggle);
        view()->addSubview(row);
        bottom = row->frame().maxY();
    }
    return bottom;
}

void TRVNMessageReminderViewController::creatWrok(const std::shared_ptr<platform::View>& container) {
    const double s = platform::Screen::layoutScale();
    const double width = container->bounds().width();
    const char* titles[] = {"定时开工收工", "定时开工", "定时收工"};
    for (int i = 0; i < 3; ++i) {
        // Rows step 43.5 so neighbouring half-point borders overlap: tops at 0, 43.5 and 87, the
        // last ending at 131 inside the 132 container.
        auto row = platform::View::make(Rect(0, 43.5 * i, width, 44));
        row->setTag(workRowTag + i);
        row->setBorderWidth(0.5);
        row->setBorderColor(palette::hairline);
        auto title = label(Rect(10, 0, 120, 44), titles[i]);
        title->setFont(platform::Font::systemFont(14 * s));
        row->addSubview(title);
        auto button = platform::Button::make(platform::ButtonType::Custom, Rect(width - 90, 8, 80, 28));
        button->titleLabel()->setFont(platform::Font::systemFont(14 * s));
        // isWorkTag + 1 and + 2 must equal startTimeTag and endTimeTag for btnClick to open the
        // right picker.
        button->setTag(isWorkTag + i);
        addWeakTarget(*button, sharedAs<TRVNMessageReminderViewController>(),
                      &TRVNMessageReminderViewController::btnClick);
        row->addSubview(button);
        container->addSubview(row);
        if (i == 0) {
            // Row 0's button becomes a 60-wide switch showing the stored schedule state and holds
            // no time.
            makeSwitch(*button, Rect(width - 70, 8, 60, 28), TRVNUserData::sharedUserData().intIsWork == 1);
            continue;
        }
        const std::string& time = i == 1 ? strStartTime_ : strEndTime_;
        auto timeLabel = label(Rect(title->frame().maxX() - 20, 0, 60, 44), time);
        timeLabel->setFont(platform::Font::systemFont(14 * s));
        row->addSubview(timeLabel);
        // The split start and stop parts seed the comparisons in selectRowReturnArray, and the
        // label and button are kept for later updates.
        const TimeParts parts = separtString(time);
        (i == 1 ? startHour : stopHour) = parts.hour;
        (i == 1 ? startMin : stopMin) = parts.minute;
        (i == 1 ? labelStartTime_ : labelEndTime_) = timeLabel;
        (i == 1 ? buttonStartTime_ : buttonEndTime_) = button;
        button->setTitle("设置时间");
        button->setTitleColor(Color::black());
        // Greys out and disables the time button when the schedule is off.
        changeButton(*button);
    }
}

bool TRVNMessageReminderViewController::isAllowNotifaction() {
    // From 8.0 the user's notification settings decide, any nonzero "types" meaning allowed;
    // earlier systems ask for the push client's registered types.
    if (platform::SystemVersion::number() >= 8.0) {
        const Value& settings = platform::Application::shared().currentUserNotificationSettings();
        return platform::integerValue(platform::objectForKey(settings, "types")) != 0;
    }
    return platform::PushClient::shared().registeredTypes() != 0;
}

void TRVNMessageReminderViewController::btnClick(platform::Button& sender) {
    switch (sender.tag()) {
    case backTag:
        if (auto navigation = navigationController()) {
            navigation->popViewController(true);
        }
        break;
    case videoTag:
        flip(sender, strVideo_);
        break;
    case vibrationTag:
        flip(sender, strVibration_);
        break;
    case isWorkTag:
        switchWork(sender);
        break;
    case startTimeTag:
        openPicker(startPickerTag, "开始时间", strStartTime_);
        break;
    case endTimeTag:
        openPicker(endPickerTag, "结束时间", strEndTime_);
        break;
    default:
        break;
    }
    // Whatever was touched, leaving included, the defaults hold what the screen shows.
    save();
    // After save, so changeButton reads the switch just stored.
    changeButton(*buttonStartTime_);
    changeButton(*buttonEndTime_);
}

void TRVNMessageReminderViewController::flip(platform::Button& sender, std::string& flag) {
    // Toggles the visible state first, then stores it as "1" or "-1" in the given field.
    sender.setSelected(!sender.isSelected());
    flag = sender.isSelected() ? "1" : "-1";
}

void TRVNMessageReminderViewController::switchWork(platform::Button& sender) {
    flip(sender, strIsWork_);
    // Turning on cancels every pending notification and schedules both reminders at the current
    // times.
    if (sender.isSelected()) {
        creatNotifaction();
        isTimingWork_ = 1;
    } else {
        // Off means no more reminders of switching on or off.
        cancelReminders();
        isTimingWork_ = 0;
    }
    // The server hears the new switch state either way, together with both times.
    loadData();
}

void TRVNMessageReminderViewController::openPicker(int pickerTag, const char* title,
                                                   const std::string& time) {
    const TimeParts parts = separtString(time);
    selectView_->setTag(pickerTag);
    selectView_->setTitle(title);
    // Columns are the 24 hours and 60 minutes, opened at the current time's rows, e.g. "08:30"
    // opens at rows 8 and 30.
    selectView_->setDataWithArray(Value::array({arrayHour_, arrayMinute_}), parts.hourIndex,
                                  parts.minuteIndex);
    selectView_->show();
    (pickerTag == startPickerTag ? startHour : stopHour) = parts.hour;
    (pickerTag == startPickerTag ? startMin : stopMin) = parts.minute;
}

void TRVNMessageReminderViewController::selectRowReturnArray(const Value& texts) {
    // Only a pair of hour and minute is used; any other answer is ignored without saving.
    if (!texts.is_array() || texts.size() != 2) {
        return;
    }
    const std::string hour = platform::describe(texts[0]);
    const std::string minute = platform::describe(texts[1]);
    const long long h = platform::integerValue(hour);
    const long long m = platform::integerValue(minute);
    bool wrong = false;
    if (selectView_->tag() == startPickerTag) {
        strStartTime_ = hour + ":" + minute;
        labelStartTime_->setText(strStartTime_);
        startHour = hour;
        startMin = minute;
        const long long stopH = platform::integerValue(stopHour);
        // The start is flagged when at or after the stop: 20:00 against a stop of 20:00 warns, as
        // does 21:05 against 20:30.
        wrong = h > stopH || (h == stopH && m >= platform::integerValue(stopMin));
    } else if (selectView_->tag() == endPickerTag) {
        strEndTime_ = hour + ":" + minute;
        labelEndTime_->setText(strEndTime_);
        stopHour = hour;
        stopMin = minute;
        const long long startH = platform::integerValue(startHour);
        // The stop is flagged when at or before the start, e.g. 08:00 against a start of 08:00.
        wrong = h < startH || (h == startH && m <= platform::integerValue(startMin));
    }
    // A warning only: the picked time is kept all the same.
    if (wrong) {
        platform::AlertView::make("", timeWarning, {}, "确定")->show();
    }
    save();
    // Both daily reminders are scheduled again at the new times after pending notifications are
    // cleared.
    creatNotifaction();
    // The server switches the worker at these times too: it hears of them as of the switch.
    if (strIsWork_ == "1") {
        loadData();
    }
}

// Splits at the first colon: "08:30" gives "08" and "30" at rows 8 and 30; text without a colon
// becomes the hour, with an empty minute at row 0.
TRVNMessageReminderViewController::TimeParts
TRVNMessageReminderViewController::separtString(const std::string& time) const {
    TimeParts parts;
    const auto colon = time.find(':');
    parts.hour = time.substr(0, colon);
    parts.minute = colon == std::string::npos ? "" : time.substr(colon + 1);
    parts.hourIndex = indexOf(arrayHour_, parts.hour);
    parts.minuteIndex = indexOf(arrayMinute_, parts.minute);
    return parts;
}

void TRVNMessageReminderViewController::changeButton(platform::Button& button) {
    // Reads the shared user data, not strIsWork_, so it reflects the switch only once save has
    // stored it.
    const bool on = TRVNUserData::sharedUserData().intIsWork == 1;
    button.setUserInteractionEnabled(on);
    button.setTitleColor(on ? Color::black() : palette::greyText);
}

// The worker is in the app, so a new-order ringing still pending would only ring late: it goes
// with everything else, and the two daily reminders are scheduled anew.
void TRVNMessageReminderViewController::creatNotifaction() {
    platform::LocalNotificationScheduler::shared().cancelAll();
    creatLocationNotification(strStartTime_, defaultsKey::startTime);
    creatLocationNotification(strEndTime_, defaultsKey::endTime);
}

void TRVNMessageReminderViewController::cancelReminders() {
    auto& scheduler = platform::LocalNotificationScheduler::shared();
    // Walks the pending notifications and cancels only those whose user-info key names one of the
    // two reminders; any other pending ones stay.
    for (const auto& pending : scheduler.scheduled()) {
        if (reminderFor(platform::textForKey(pending.userInfo, "key"))) {
            scheduler.cancel(pending);
        }
    }
}

void TRVNMessageReminderViewController::creatLocationNotification(const std::string& time,
                                                                  const std::string& withNotificationName) {
    if (platform::SystemVersion::number() >= 8.0) {
        platform::Application::shared().registerUserNotificationSettings(
            Value{{"types", allNotificationTypes}});
    }
    const TimeParts parts = separtString(time);
    platform::LocalNotification notification;
    // A day long past at the wall-clock time: repeated daily, it fires at that time each day.
    notification.fireDate =
        platform::Calendar("").date(2015, 7, 23, static_cast<int>(platform::integerValue(parts.hour)),
                                    static_cast<int>(platform::integerValue(parts.minute)));
    notification.timeZone = "";
    notification.repeatInterval = platform::LocalNotification::Repeat::Day;
    // Only the two known names get an alert body; any other name leaves it unset.
    if (const Reminder* reminder = reminderFor(withNotificationName)) {
        notification.alertBody = reminder->alertBody;
    }
    notification.alertAction = "我知道了";
    notification.soundName = platform::LocalNotification::defaultSoundName;
    // This key is what cancelReminders later matches through reminderFor.
    notification.userInfo = Value{{"key", withNotificationName}};
    platform::LocalNotificationScheduler::shared().schedule(std::move(notification));
}

void TRVNMessageReminderViewController::loadData() {
    const TimeParts start = separtString(strStartTime_);
    const TimeParts end = separtString(strEndTime_);
    auto request = KXHttpRequest::initWithURLString(setHOST(api::updateMsg));
    request->setPostValue(TRVNUserData::sharedUserData().strWorkId, "workerid");
    // issend carries isTimingWork_ as "1" or "0", and the hours and minutes go as their two-digit
    // strings, e.g. "08" and "00".
    request->setPostValue(std::to_string(isTimingWork_), "issend");
    request->setPostValue(start.hour, "shour");
    request->setPostValue(start.minute, "smin");
    request->setPostValue(end.hour, "ehour");
    request->setPostValue(end.minute, "emin");
    // Only logged: the switch, the times and the reminders stay as set whatever the server says;
    // each send carries the whole schedule, so the next one brings the server up to date.
    request->startAsynchronous(
        [](const Value& reply) {
            if (replySucceeded(reply)) {
                platform::log("msg is " + platform::textForKey(reply, "msg"));
            }
        },
        [] {});
}

void TRVNMessageReminderViewController::save() {
    // All five settings go together as one object under the push key, then setData runs on the
    // shared user data.
    TRVNTool::setSomeObject(Value{{defaultsKey::video, strVideo_},
                                  {defaultsKey::vibration, strVibration_},
                                  {defaultsKey::isWork, strIsWork_},
                                  {defaultsKey::startTime, strStartTime_},
                                  {defaultsKey::endTime, strEndTime_}},
                            defaultsKey::push);
    TRVNUserData::sharedUserData().setData();
}
