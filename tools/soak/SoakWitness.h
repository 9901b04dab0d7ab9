#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/device/NotificationPresenter.h"
#include "platform/device/SoundOutput.h"

#include <map>
#include <string>
#include <vector>

// What the app did with each pushed notice, told apart by the pushed order's id: the notice
// posts, the sounds and the ringing series it made while the app handled that push. Stands in for
// the speaker and the desktop's notifications, and keeps counts only, so a long run stays flat.
class SoakWitness : public platform::SoundOutput, public platform::NotificationPresenter {
public:
    struct Tally {
        int sent = 0;
        int handled = 0;
        int refreshes = 0;
        int tones = 0;
        int files = 0;
        int vibrations = 0;
        bool active = false;
        // Ringing notifications pending once the app was done with the push.
        int ringing = 0;
    };
    // What a push should have made the app do, from the worker's switches when it came.
    struct Expected {
        bool sound = true;
        bool vibration = true;
        int ringing = 0;
        // Logged out, a push makes nothing: no refresh, no sound, nothing scheduled.
        bool loggedIn = true;
    };

    SoakWitness();
    ~SoakWitness() override;
    SoakWitness(const SoakWitness&) = delete;
    SoakWitness& operator=(const SoakWitness&) = delete;

    void sent(const std::string& pushId) { ++tallies_[pushId].sent; }
    // Around the app's handling of one payload.
    void begin(const std::string& pushId, bool active, Expected expected);
    void end(int ringingPending);

    // Every push whose tally is not what its expectation says, with the reason; a push sent and
    // never handled is lost, one handled twice is duplicated.
    std::vector<std::string> faults() const;
    int lost() const;
    int duplicated() const;
    const std::map<std::string, Tally>& tallies() const { return tallies_; }
    int ringingShown() const { return ringingShown_; }

    void playFile(const std::string& path) override;
    void playAlertTone() override;
    void vibrate() override;
    void present(const platform::LocalNotification& notification, std::function<void()> opened) override;

private:
    Tally* current();

    std::map<std::string, Tally> tallies_;
    std::map<std::string, Expected> expected_;
    std::string current_;
    bool handling_ = false;
    int ringingShown_ = 0;
    platform::NotificationCenter::Token observer_ = 0;
};
