/*
 * Tallies, per push id, what the app did while handling that push, so SoakRun can check it against
 * what it expected. begin and end bracket one handling. Between them current() yields that push's
 * tally, so the sound, vibration and grab-tab refresh hooks count against it and do nothing
 * outside a handling. Shown ringing notifications are counted for the whole run instead.
 */
#include "tools/soak/SoakWitness.h"

#include "common/TRVNNames.h"

SoakWitness::SoakWitness() {
    // Only grabSingle notices whose type is refresh, arriving during a handling, count as
    // refreshes.
    observer_ = platform::NotificationCenter::defaultCenter().addObserver(
        notice::grabSingle, [this](const platform::Notification& notification) {
            auto* tally = current();
            if (tally && platform::textForKey(notification.object, notice::typeKey) == notice::refresh)
                ++tally->refreshes;
        });
}

SoakWitness::~SoakWitness() {
    // The observer's callback captures this, so it must be removed before the witness goes.
    platform::NotificationCenter::defaultCenter().removeObserver(observer_);
}

void SoakWitness::begin(const std::string& pushId, bool active, Expected expected) {
    current_ = pushId;
    handling_ = true;
    auto& tally = tallies_[pushId];
    // A second handling of the same id only raises handled; the first handling's active flag and
    // expectations stay.
    if (++tally.handled == 1) {
        tally.active = active;
        expected_[pushId] = expected;
    }
}

void SoakWitness::end(int ringingPending) {
    // Pending ringing is recorded only for background pushes.
    if (auto* tally = current(); tally && !tally->active)
        tally->ringing = ringingPending;
    handling_ = false;
}

SoakWitness::Tally* SoakWitness::current() {
    return handling_ ? &tallies_[current_] : nullptr;
}

void SoakWitness::playFile(const std::string&) {
    if (auto* tally = current())
        ++tally->files;
}

void SoakWitness::playAlertTone() {
    if (auto* tally = current())
        ++tally->tones;
}

void SoakWitness::vibrate() {
    if (auto* tally = current())
        ++tally->vibrations;
}

// Counted always, inside or outside a handling.
void SoakWitness::present(const platform::LocalNotification&, std::function<void()>) {
    ++ringingShown_;
}

int SoakWitness::lost() const {
    int count = 0;
    for (const auto& [id, tally] : tallies_)
        count += tally.sent > 0 && tally.handled == 0;
    return count;
}

int SoakWitness::duplicated() const {
    int count = 0;
    // A push counts as duplicated when it was handled more than once, or when it told the grab tab
    // to refresh more often than it was handled.
    for (const auto& [id, tally] : tallies_)
        count += tally.handled > 1 || tally.refreshes > tally.handled;
    return count;
}

std::vector<std::string> SoakWitness::faults() const {
    std::vector<std::string> found;
    for (const auto& [id, tally] : tallies_) {
        // clang 14 cannot capture a structured binding, so the lambda takes a copy of the id.
        auto fault = [&found, name = id](const std::string& what) {
            found.push_back("push " + name + ": " + what);
        };
        // A push that was never sent, or not handled exactly once, gets that one fault and no
        // further checks.
        if (tally.sent == 0) {
            fault("handled but never sent");
            continue;
        }
        if (tally.handled != 1) {
            fault(tally.handled == 0 ? "lost" : "handled " + std::to_string(tally.handled) + " times");
            continue;
        }
        const auto& expected = expected_.at(id);
        // One refresh is expected when logged in and none when not. Tone, sound file and vibration
        // are expected once each, and only for an active, logged-in push with that setting on.
        const int refreshes = expected.loggedIn;
        if (tally.refreshes != refreshes)
            fault("the grab tab was told to refresh " + std::to_string(tally.refreshes) +
                  " times, expected " + std::to_string(refreshes));
        const int sound = tally.active && expected.loggedIn && expected.sound;
        const int vibration = tally.active && expected.loggedIn && expected.vibration;
        if (tally.tones != sound || tally.files != sound)
            fault("alert tone " + std::to_string(tally.tones) + " and sound file " +
                  std::to_string(tally.files) + " times, expected " + std::to_string(sound));
        if (tally.vibrations != vibration)
            fault("vibrated " + std::to_string(tally.vibrations) + " times, expected " +
                  std::to_string(vibration));
        if (!tally.active && tally.ringing != expected.ringing)
            fault(std::to_string(tally.ringing) + " ringing notifications pending, expected " +
                  std::to_string(expected.ringing));
    }
    return found;
}
