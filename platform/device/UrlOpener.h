#pragma once

#include <memory>
#include <string>

namespace platform {

// Hands an address to the system: the browser for web pages, the dialler for tel: URLs.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openURL(const std::string& url) = 0;

    // The host installs the desktop's opener; until then addresses are only logged.
    static std::shared_ptr<UrlOpener> shared();
    static void setShared(std::shared_ptr<UrlOpener> opener);
};

} // namespace platform
