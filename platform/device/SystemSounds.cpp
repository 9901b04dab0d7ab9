/*
 * Maps sound ids to file paths and forwards each play to a replaceable SoundOutput; the alert and
 * vibration ids skip the map and go straight to the output's own calls. Until a host installs an
 * output, a logging one stands in, so output_ is never null.
 */
#include "platform/device/SystemSounds.h"

#include "platform/core/Log.h"

#include <sys/stat.h>

namespace platform {
namespace {

class LoggingSoundOutput : public SoundOutput {
public:
    void playFile(const std::string& path) override { log("sound: play " + path); }
    void playAlertTone() override { log("sound: alert tone"); }
    void vibrate() override { log("sound: vibrate"); }
};

} // namespace

SystemSounds::SystemSounds() : output_(std::make_shared<LoggingSoundOutput>()) {}

SystemSounds& SystemSounds::shared() {
    static SystemSounds sounds;
    return sounds;
}

void SystemSounds::setOutput(std::shared_ptr<SoundOutput> output) {
    // Passing null restores the logging output instead of leaving play with nothing to call.
    output_ = output ? std::move(output) : std::make_shared<LoggingSoundOutput>();
}

SystemSounds::SoundID SystemSounds::createSound(const std::string& path) {
    struct stat info {};
    // An empty path, a missing file or anything that is not a regular file (a folder, say) gives
    // 0.
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        log("sound: no sound file at " + path);
        return 0;
    }
    // Ids start at 0x1000, that is 4096, above both system ids (1007 and 4095), so created ids do
    // not overlap them as they count up.
    SoundID id = nextID_++;
    files_[id] = path;
    return id;
}

void SystemSounds::dispose(SoundID id) {
    // Erasing an unknown id does nothing.
    files_.erase(id);
}

void SystemSounds::play(SoundID id) {
    if (id == alertTone)
        return output_->playAlertTone();
    if (id == vibration)
        return output_->vibrate();
    auto file = files_.find(id);
    if (file == files_.end()) {
        log("sound: no sound with id " + std::to_string(id));
        return;
    }
    output_->playFile(file->second);
}

void SystemSounds::playFile(const std::string& path) {
    output_->playFile(path);
}

} // namespace platform
