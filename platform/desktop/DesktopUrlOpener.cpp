#include "platform/desktop/DesktopUrlOpener.h"

#include "platform/core/Log.h"

#include <gio/gio.h>

namespace platform {

bool DesktopUrlOpener::openURL(const std::string& url) {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error))
        return true;
    // Only the scheme: the rest may be a customer's phone number.
    std::string scheme = url.substr(0, url.find(':'));
    log("open URL: the desktop has no handler for this " + scheme +
        ": address: " + (error ? error->message : "unknown error"));
    g_clear_error(&error);
    return false;
}

} // namespace platform
