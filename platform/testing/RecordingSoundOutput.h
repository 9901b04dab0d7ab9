#pragma once

#include "platform/device/SoundOutput.h"

#include <vector>

namespace platform::testing {

// Every sound as a line: "tone", "vibrate" or "file <path>".
class RecordingSoundOutput : public SoundOutput {
public:
    void playFile(const std::string& path) override { played.push_back("file " + path); }
    void playAlertTone() override { played.push_back("tone"); }
    void vibrate() override { played.push_back("vibrate"); }

    std::vector<std::string> played;
};

} // namespace platform::testing
