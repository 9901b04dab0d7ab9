#pragma once

#include "platform/device/UrlOpener.h"

namespace platform {

// The desktop's handler for an address: the default browser, dialler or mail program.
class DesktopUrlOpener : public UrlOpener {
public:
    bool openURL(const std::string& url) override;
};

} // namespace platform
