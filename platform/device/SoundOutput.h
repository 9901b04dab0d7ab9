#pragma once

#include <string>

namespace platform {

// What makes the noise: the desktop's media stream and window, or a recorder in tests.
// Every call returns at once; nothing waits for a sound to end.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void playFile(const std::string& path) = 0;
    virtual void playAlertTone() = 0;
    virtual void vibrate() = 0;
};

} // namespace platform
