/*
 * Declares the reminder settings screen: a base view controller that is also a SelectView
 * delegate, so a picker reports the rows it selected through selectRowReturnArray. The tag
 * constants tell its controls apart, and openPicker takes one of the two picker tags along with a
 * title and a time. separtString turns a time string into TimeParts. The accessors give outside
 * code the two time buttons, their labels and the select view.
 */
#pragma once

#include "common/SelectView.h"
#include "common/SelectViewDelegate.h"
#include "common/TRVNBaseViewController.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// The worker's alert preferences and daily schedule: sound and vibration of a new-order push,
// timed on-duty and off-duty switching with its two times, and the two daily reminders.
// Every change is stored at once in the defaults and read back into the user data.
class TRVNMessageReminderViewController : public TRVNBaseViewController, public SelectViewDelegate {
public:
    // These tag values are how a shared handler such as btnClick, which receives only the sender,
    // can tell one control from another.
    static constexpr int backTag = 5;
    static constexpr int videoTag = 40;
    static constexpr int vibrationTag = 41;
    static constexpr int isWorkTag = 200;
    static constexpr int startTimeTag = 201;
    static constexpr int endTimeTag = 202;
    static constexpr int workRowTag = 500;
    static constexpr int startPickerTag = 1000;
    static constexpr int endPickerTag = 1001;
    static constexpr const char* timeWarning = "您输入的时间不对";

    // An "HH:mm" split at ":" with each part's row on its wheel.
    struct TimeParts {
        std::string hour;
        int hourIndex = 0;
        std::string minute;
        int minuteIndex = 0;
    };

    void viewDidLoad() override;
    void creatWrok(const std::shared_ptr<platform::View>& container);
    static bool isAllowNotifaction();
    void btnClick(platform::Button& sender);
    void selectRowReturnArray(const platform::Value& texts) override;
    TimeParts separtString(const std::string& time) const;
    void changeButton(platform::Button& button);
    void creatNotifaction();
    void creatLocationNotification(const std::string& time, const std::string& withNotificationName);
    void loadData();

    const std::shared_ptr<platform::Button>& buttonStartTime() const { return buttonStartTime_; }
    const std::shared_ptr<platform::Button>& buttonEndTime() const { return buttonEndTime_; }
    const std::shared_ptr<platform::Label>& labelStartTime() const { return labelStartTime_; }
    const std::shared_ptr<platform::Label>& labelEndTime() const { return labelEndTime_; }
    const std::shared_ptr<SelectView>& selectView() const { return selectView_; }

private:
    void loadSettings();
    void save();
    void flip(platform::Button& sender, std::string& flag);
    void switchWork(platform::Button& sender);
    void openPicker(int pickerTag, const char* title, const std::string& time);
    void cancelReminders();
    double buildSoundRows(double top);

    // Every setting is held as a string. flip takes one of these flag strings by reference, along
    // with the button that sent the change, so it can update the flag in place.
    std::string strVideo_;
    std::string strVibration_;
    std::string strIsWork_;
    std::string strStartTime_;
    std::string strEndTime_;
    std::string startHour, startMin;
    std::string stopHour, stopMin;
    long long isTimingWork_ = 0;
    // Both wheel value lists start as empty platform::Value arrays, not as null values.
    platform::Value arrayHour_ = platform::Value::array();
    platform::Value arrayMinute_ = platform::Value::array();
    std::shared_ptr<SelectView> selectView_;
    std::shared_ptr<platform::Button> buttonStartTime_;
    std::shared_ptr<platform::Button> buttonEndTime_;
    std::shared_ptr<platform::Label> labelStartTime_;
    std::shared_ptr<platform::Label> labelEndTime_;
};
