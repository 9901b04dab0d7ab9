#pragma once

#include "platform/device/UrlOpener.h"

#include <vector>

namespace platform::testing {

// Keeps every address the app asked the system to open.
class RecordingUrlOpener : public UrlOpener {
public:
    bool openURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

} // namespace platform::testing
