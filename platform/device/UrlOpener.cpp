/*
 * Keeps one process-wide UrlOpener: a logging one that opens nothing and returns false, until
 * setShared installs another; passing null restores the logging one.
 */
#include "platform/device/UrlOpener.h"

#include "platform/core/Log.h"

namespace platform {
namespace {

class LoggingUrlOpener : public UrlOpener {
public:
    bool openURL(const std::string& url) override {
        log("open URL (no system handler): " + url);
        return false;
    }
};

std::shared_ptr<UrlOpener>& sharedOpener() {
    static std::shared_ptr<UrlOpener> opener = std::make_shared<LoggingUrlOpener>();
    return opener;
}

} // namespace

std::shared_ptr<UrlOpener> UrlOpener::shared() {
    // Returns a shared_ptr copy, so a caller's opener stays alive even if setShared replaces it
    // meanwhile.
    return sharedOpener();
}

void UrlOpener::setShared(std::shared_ptr<UrlOpener> opener) {
    sharedOpener() = opener ? std::move(opener) : std::make_shared<LoggingUrlOpener>();
}

} // namespace platform
