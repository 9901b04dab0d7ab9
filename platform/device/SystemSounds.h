#pragma once

#include "platform/device/SoundOutput.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform {

// Short sounds by id, as the phone plays them: a few system ids, and ids made from sound
// files of the bundle. Headless, the output only logs; hosts and tests install their own.
class SystemSounds {
public:
    using SoundID = std::uint32_t;
    static constexpr SoundID alertTone = 1007;
    static constexpr SoundID vibration = 4095;

    static SystemSounds& shared();

    void setOutput(std::shared_ptr<SoundOutput> output);
    // 0 when the file does not exist.
    SoundID createSound(const std::string& path);
    void dispose(SoundID id);
    // Unknown ids are logged and ignored.
    void play(SoundID id);
    // A file once, without keeping an id (notification sounds).
    void playFile(const std::string& path);

private:
    SystemSounds();

    std::shared_ptr<SoundOutput> output_;
    std::map<SoundID, std::string> files_;
    SoundID nextID_ = 0x1000;
};

} // namespace platform
